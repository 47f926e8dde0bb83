-- Demo operator and categories. (The console version the database requires is
-- set by tolvane-db, demo or not.)
INSERT INTO operators (operator_id, password_hash, name)
VALUES ('demo', crypt('demo1234', gen_salt('bf', 8)), '데모 운영자');

-- Codes differ from every position in the list, so a code used where a
-- chooser index belongs (or the reverse) shows at once.
INSERT INTO categories (code, name, display_order) VALUES
    (12, '치킨', 1),
    (7, '피자', 2),
    (31, '중식', 3),
    (44, '한식', 4),
    (25, '분식', 5),
    (18, '족발/보쌈', 6),
    (9, '야식', 7),
    (40, '일식/돈까스', 8),
    (3, '카페/디저트', 9),
    (15, '도시락', 10),
    (22, '패스트푸드', 11);

-- The demo operator may do everything.
INSERT INTO operator_rights (operator_id, right_code)
SELECT 'demo', r FROM unnest(ARRAY['shops', 'customers', 'money', 'delete', 'export', 'statistics',
                                   'audit']) r;
