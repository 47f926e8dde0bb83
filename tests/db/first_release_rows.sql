-- A service's database as the first release left it: a few rows in every
-- table, written for that release's tables, some numbered by the sequences.
-- bcrypt hashes of "first1234" and "second5678", written out: the same rows
-- in every database made from this file.
INSERT INTO operators (operator_id, password_hash, name) VALUES
    ('kim', '$2a$04$RxjUoy9JxlGOmFca.4XLg.QS56vPIum4R0wqr6XGwYO3aIjJ5qJF6', '김운영'),
    ('lee', '$2a$04$INN5Nb5TWtc.BtBLmiPMne2Zzx81oA0iRT4Q3ZaFfzEH/CgHW7wsC', '이운영');
INSERT INTO categories (code, name, display_order) VALUES
    (1, '치킨', 1), (2, '피자', 2), (3, '중식', 3);
-- A database made by today's command already requires its console version.
INSERT INTO console_settings (key, value) VALUES
    ('required_version', '100'), ('image_base_url', 'http://pictures.example.kr/')
ON CONFLICT (key) DO NOTHING;

INSERT INTO shops (shop_code, shop_name, owner, phone, mobile, category_code, fee, fee_unit,
                   points, points_unit, content_fee, address, memo, ad_text, homepage,
                   image_url, map_y, map_x, registered_at, updated_at, deleted_at, cash_balance)
VALUES
    (1, '바삭치킨 본점', '박사장', '0212345678', '01012345678', 1, 5, 0, 2, 0, 30000,
     '서울 마포구 양화로 1', '24시', '두 마리 세트', 'http://chicken.example.kr', 'shop1.jpg',
     37556000, 126922000, '2023-01-02 09:00:00', '2024-05-01 10:00:00', NULL, 45000),
    (2, '화덕피자', '최사장', '0223456789', '', 2, 1000, 1, 500, 1, 0, '서울 마포구 와우산로 2',
     '', '', '', '', 0, 0, '2023-03-04 11:00:00', '2023-03-04 11:00:00', NULL, -2000),
    (3, '문 닫은 반점', '정사장', '0234567890', '', 3, 0, 0, 0, 0, 0, '', '폐업', '', '', '',
     0, 0, '2022-07-01 08:00:00', '2024-01-31 18:00:00', '2024-02-01 00:00:00', 0);
SELECT setval('shops_shop_code_seq', 3);
INSERT INTO shops (shop_name, phone, category_code, registered_at, updated_at)
VALUES ('번호 없이 온 업체', '0245678901', 2, '2024-04-01 12:00:00', '2024-04-01 12:00:00');

INSERT INTO power_links (shop_code, start_at, end_at, advertise, ad_order) VALUES
    (1, '2024-01-01 00:00:00', '2024-12-31 23:59:59', 1, 1),
    (2, '2024-06-01 00:00:00', '2024-06-30 23:59:59', 0, 2);
INSERT INTO menu_groups (shop_code, group_name, group_order) VALUES
    (1, '세트', 1), (1, '사이드', 2), (2, '피자', 1);
INSERT INTO menus (shop_code, menu_number, group_code, menu_name, price, image_file) VALUES
    (1, 1, 1, '후라이드+양념', 32000, 'menu_1_1.jpg'),
    (1, 2, 2, '감자튀김', 4000, ''),
    (2, 1, 3, '마르게리타', 18000, 'menu_2_1.jpg'),
    (2, 2, NULL, '콜라 1.25L', 2500, '');

INSERT INTO customers (customer_name, mobile, use_count, point_balance, registered_at,
                       last_used_at, address, memo, email) VALUES
    ('홍길동', '010-1111-2222', 12, 1500, '2023-02-03 04:05:06', '2024-06-30 23:59:59',
     '서울 마포구', '단골', 'hong@example.kr'),
    ('O''Brien', '01033334444', 0, -300, '2024-02-29 12:00:00', NULL, '', '', '');
INSERT INTO point_movements (customer_code, amount, balance, memo, moved_at) VALUES
    (10001, 2000, 2000, '가입 적립', '2023-02-03 04:05:06'),
    (10001, -500, 1500, '사용', '2024-06-30 23:59:59'),
    (10002, -300, -300, '회수', '2024-03-01 00:00:00');
INSERT INTO cash_movements (shop_code, amount, balance, memo, moved_at) VALUES
    (1, 50000, 50000, '충전', '2024-01-05 10:00:00'),
    (1, -5000, 45000, '수수료', '2024-01-31 23:59:59'),
    (2, -2000, -2000, '수수료', '2024-02-01 00:00:00');

-- Calls and payments on both sides of a month's and a year's end, a deleted
-- shop's among them.
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at) VALUES
    (10001, 1, '01011112222', '0212345678', '2023-12-31 23:59:59'),
    (10001, 1, '01011112222', '0212345678', '2024-01-01 00:00:00'),
    (10002, 2, '01033334444', '0223456789', '2024-01-31 12:00:00'),
    (10002, 3, '01033334444', '0234567890', '2024-01-15 19:30:00'),
    (10001, 2, '01011112222', '0223456789', '2024-02-01 00:00:01');
INSERT INTO payments (shop_code, amount, paid_at) VALUES
    (1, 32000, '2023-12-31 23:59:59'),
    (1, 36000, '2024-01-01 00:00:00'),
    (2, 20500, '2024-01-31 12:00:00'),
    (3, 9000, '2024-01-15 19:30:00');

INSERT INTO bad_customers (shop_code, customer_code, reason, registered_at, released_at) VALUES
    (1, 10002, '주문 후 연락 두절', '2024-03-02 10:00:00', NULL),
    (2, 10002, '허위 주문', '2024-01-02 10:00:00', '2024-02-02 10:00:00');
INSERT INTO events (title, image_file, body_text, start_at, end_at, advertise, category_code,
                    kind, priority, region) VALUES
    ('여름 할인', 'event_501.jpg', '전 메뉴 10%', '2024-07-01 00:00:00',
     '2024-07-31 23:59:59', 1, 0, 0, 1, '전체'),
    ('피자 팝업', '', '', '2024-06-01 00:00:00', '2024-06-30 23:59:59', 0, 2, 2, 0, '마포구');
