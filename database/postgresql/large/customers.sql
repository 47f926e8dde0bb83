-- Large data for measuring the console on a big customer base: adds
-- :customers customers (default 100000), each with one to three calls to
-- the shops already there and one to four point movements; every 50th is in
-- the red. Load into a reference database (after large/shops.sql, when the
-- calls should spread over many shops):
--   psql -v customers=1000000 -f database/postgresql/large/customers.sql
\if :{?customers}
\else
\set customers 100000
\endif
\set ON_ERROR_STOP 1

SELECT coalesce(max(customer_code), 0) AS customers_before FROM customers \gset

INSERT INTO customers (customer_name, mobile, registered_at, address, memo, email)
SELECT (ARRAY['김', '이', '박', '최', '정', '강', '조', '윤', '장', '임', '한', '오', '서',
              '신', '권', '황', '안', '송', '류', '홍'])[1 + g % 20]
           || (ARRAY['민준', '서연', '도윤', '하은', '시우', '지유', '주원', '서윤', '예준',
                     '지민', '하준', '수아', '지호', '채원', '건우', '지안', '우진', '윤서',
                     '선우', '다은', '현우', '예린', '준서'])[1 + (g / 20) % 23],
       regexp_replace(lpad(((g::bigint * 7919) % 100000000)::text, 8, '0'),
                      '(....)(....)', '010-\1-\2'),
       localtimestamp(0) - (1 + g % 1500) * interval '1 day' - (g % 86400) * interval '1 second',
       (ARRAY['서울특별시 강남구 논현동', '서울특별시 관악구 봉천동', '서울특별시 노원구 상계동',
              '경기도 수원시 팔달구 인계동', '경기도 고양시 일산동구 장항동',
              '부산광역시 부산진구 부전동', '대구광역시 수성구 범어동', '광주광역시 서구 치평동'])
           [1 + g % 8] || ' ' || (1 + g % 999) || '-' || (1 + g % 30),
       CASE WHEN g % 40 = 0 THEN 'Undeliverable 주소 확인 필요' WHEN g % 17 = 0 THEN '단골 고객'
            ELSE '' END,
       'customer' || g || '@example.kr'
  FROM generate_series(1, :customers) AS g
 ORDER BY g;

INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at)
SELECT c.customer_code, s.shop_code, translate(c.mobile, '-', ''), s.phone,
       c.registered_at + (localtimestamp(0) - c.registered_at) * (j / (2.0 + c.customer_code % 3))
  FROM customers c
 CROSS JOIN LATERAL generate_series(1, 1 + c.customer_code % 3) AS j
 CROSS JOIN (SELECT count(*) AS n FROM shops) counted
  JOIN (SELECT shop_code, phone, row_number() OVER (ORDER BY shop_code) - 1 AS k FROM shops) s
    ON s.k = (c.customer_code * 7 + j * 13) % counted.n
 WHERE c.customer_code > :customers_before;

-- Movements in the order the balance moved, so codes follow time for each
-- customer.
INSERT INTO point_movements (customer_code, amount, balance, memo, moved_at)
SELECT customer_code, amount, sum(amount) OVER (PARTITION BY customer_code ORDER BY j), memo,
       moved_at
  FROM (SELECT c.customer_code, j,
               CASE WHEN j = 1 THEN 1000
                    WHEN c.customer_code % 50 = 7 AND j = 1 + c.customer_code % 4 THEN -20000
                    ELSE 100 * (3 + (c.customer_code * j) % 20) END AS amount,
               CASE WHEN j = 1 THEN '가입 축하 적립금'
                    WHEN c.customer_code % 50 = 7 AND j = 1 + c.customer_code % 4
                        THEN '적립금 회수 (주문 취소)'
                    ELSE '주문 적립' END AS memo,
               c.registered_at + (localtimestamp(0) - c.registered_at)
                   * (j / (2.0 + c.customer_code % 4)) AS moved_at
          FROM customers c
         CROSS JOIN LATERAL generate_series(1, 1 + c.customer_code % 4) AS j
         WHERE c.customer_code > :customers_before) m
 ORDER BY customer_code, j;

-- Counts, last use and balance, all at once; about two calls in three
-- became orders.
UPDATE customers c
   SET use_count = k.calls - k.calls / 3, last_used_at = k.latest, point_balance = m.balance
  FROM (SELECT customer_code, count(*)::integer AS calls, max(called_at) AS latest
          FROM calls WHERE customer_code > :customers_before GROUP BY customer_code) k,
       (SELECT DISTINCT ON (customer_code) customer_code, balance
          FROM point_movements WHERE customer_code > :customers_before
         ORDER BY customer_code, movement_code DESC) m
 WHERE k.customer_code = c.customer_code AND m.customer_code = c.customer_code;

VACUUM ANALYZE customers, calls, point_movements;
