-- Demo customers with their points, calls to every shop, every shop's
-- balance history, and a few bad-customer registrations.

-- A few customers the demo refers to by name (codes 10001 to 10010), then
-- 290 more. The last twelve joined only days ago and have neither called
-- nor ordered yet.
INSERT INTO customers (customer_name, mobile, use_count, registered_at, address, memo, email)
VALUES
    ('김민준', '010-2345-6789', 0, localtimestamp(0) - interval '420 days',
     '서울특별시 강남구 역삼동 823-1 101동 1203호', '단골 고객', 'minjun.kim@example.kr'),
    ('O''Neil 이', '010-3456-7890', 0, localtimestamp(0) - interval '410 days',
     '서울특별시 마포구 서교동 395-12', '문 앞에 두고 ''도착'' 문자 부탁', 'oneil.lee@example.kr'),
    ('박서연', '010-4567-8901', 0, localtimestamp(0) - interval '400 days',
     '서울특별시 서초구 반포동 20-43', '', 'seoyeon@example.kr'),
    ('최도윤', '01056789012', 0, localtimestamp(0) - interval '390 days',
     '경기도 성남시 분당구 정자동 178-4', '주문 후 취소 잦음', ''),
    ('정하은', '010-6789-0123', 0, localtimestamp(0) - interval '380 days',
     '서울특별시 송파구 잠실동 27 엘스아파트 5동', '', 'haeun.jung@example.kr'),
    ('강시우', '010-7890-1234', 0, localtimestamp(0) - interval '370 days',
     '부산광역시 해운대구 우동 1408 센텀파크 2동', 'Undeliverable 주소: 동 호수 없음', ''),
    ('조지유', '010-8901-2345', 0, localtimestamp(0) - interval '360 days',
     '대전광역시 서구 둔산동 1005', '', 'jiyu.cho@example.kr'),
    ('윤주원', '010-9012-3456', 0, localtimestamp(0) - interval '350 days',
     '서울특별시 종로구 관철동 12-3', '', ''),
    ('D''Angelo 장', '010-1122-3344', 0, localtimestamp(0) - interval '340 days',
     '서울특별시 용산구 이태원동 34-5', '영어 응대 선호', 'dangelo@example.kr'),
    ('임서윤', '010-5566-7788', 0, localtimestamp(0) - interval '330 days',
     '인천광역시 남동구 구월동 1138', '', 'seoyun.lim@example.kr');

INSERT INTO customers (customer_name, mobile, registered_at, address, memo, email)
SELECT (ARRAY['김', '이', '박', '최', '정', '강', '조', '윤', '장', '임', '한', '오', '서',
              '신', '권', '황', '안', '송', '류', '홍'])[1 + g % 20]
           || (ARRAY['민준', '서연', '도윤', '하은', '시우', '지유', '주원', '서윤', '예준',
                     '지민', '하준', '수아', '지호', '채원', '건우', '지안', '우진', '윤서',
                     '선우', '다은', '현우', '예린', '준서'])[1 + (g * 7) % 23],
       CASE WHEN g % 10 = 0
            THEN '010' || lpad(((g * 7919 + 1234) % 10000)::text, 4, '0')
                       || lpad(((g * 104729 + 5678) % 10000)::text, 4, '0')
            ELSE '010-' || lpad(((g * 7919 + 1234) % 10000)::text, 4, '0') || '-'
                        || lpad(((g * 104729 + 5678) % 10000)::text, 4, '0')
       END,
       CASE WHEN g > 278 THEN localtimestamp(0) - (291 - g) * interval '9 hours'
            ELSE localtimestamp(0) - (320 - g) * interval '1 day' + (g % 12) * interval '1 hour'
       END,
       (ARRAY['서울특별시 강남구 논현동', '서울특별시 관악구 봉천동', '서울특별시 노원구 상계동',
              '경기도 수원시 팔달구 인계동', '경기도 고양시 일산동구 장항동',
              '부산광역시 부산진구 부전동', '대구광역시 수성구 범어동', '광주광역시 서구 치평동'])
           [1 + g % 8] || ' ' || (100 + g * 13 % 900) || '-' || (1 + g % 30),
       CASE g % 17 WHEN 0 THEN '단골 고객' WHEN 5 THEN '벨 누르지 말고 노크'
                   WHEN 9 THEN 'Undeliverable 지역 확인 필요' WHEN 12 THEN '수저 빼 주세요'
                   ELSE '' END,
       CASE WHEN g % 7 = 0 THEN '' ELSE 'customer' || g || '@example.kr' END
  FROM generate_series(1, 290) AS g
 ORDER BY g;

-- Calls from every customer but the newest twelve, spread over every shop
-- and over the time since each caller joined. Now and then a customer calls
-- from another phone, or the shop's mobile is the number that was called.
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at)
SELECT c.customer_code, s.shop_code,
       CASE WHEN i % 7 = 3 THEN '02' || lpad(((i * 7717) % 100000000)::text, 8, '0')
            ELSE translate(c.mobile, '-', '') END,
       CASE WHEN i % 11 = 0 THEN s.mobile ELSE s.phone END,
       c.registered_at + (localtimestamp(0) - c.registered_at) * ((i * 7919 % 997) / 997.0)
  FROM generate_series(0, 1799) AS i
  JOIN (SELECT customer_code, mobile, registered_at,
               row_number() OVER (ORDER BY customer_code) - 1 AS k,
               count(*) OVER () AS n
          FROM customers
         WHERE registered_at < localtimestamp(0) - interval '7 days') c ON c.k = (i * 37) % c.n
  JOIN (SELECT shop_code, phone, mobile, row_number() OVER (ORDER BY shop_code) - 1 AS k,
               count(*) OVER () AS n
          FROM shops) s ON s.k = (i * 7 + i / 288) % s.n
 ORDER BY 5;

-- The calls that led to the bad-customer registrations below.
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at)
SELECT b.customer_code, s.shop_code, translate(c.mobile, '-', ''), s.phone,
       localtimestamp(0) - b.days * interval '1 day' - interval '2 hours'
  FROM (VALUES (10004, '황금올리브치킨 역삼점', 40), (10002, '황금올리브치킨 역삼점', 25),
               (10007, '황금올리브치킨 역삼점', 60), (10004, '홍콩반점 신촌점', 15),
               (10010, '홍콩반점 신촌점', 8), (10006, '야식의 신', 90),
               (10009, '떡볶이 천국', 12)) AS b(customer_code, shop_name, days)
  JOIN shops s USING (shop_name)
  JOIN customers c ON c.customer_code = b.customer_code
 ORDER BY 5;

-- About two calls in three became orders.
UPDATE customers c
   SET use_count = n.calls - n.calls / 3, last_used_at = n.latest
  FROM (SELECT customer_code, count(*)::integer AS calls, max(called_at) AS latest
          FROM calls GROUP BY customer_code) n
 WHERE n.customer_code = c.customer_code;

-- Point movements: a welcome credit, then credits for orders and now and
-- then points spent. Some customers had points taken back after cancelled
-- orders and are in the red. Every 23rd customer has no movement.
INSERT INTO point_movements (customer_code, amount, balance, memo, moved_at)
SELECT customer_code, amount,
       sum(amount) OVER (PARTITION BY customer_code ORDER BY j) AS balance, memo, moved_at
  FROM (SELECT c.customer_code, j.j,
               CASE WHEN j.j = 1 THEN 1000
                    WHEN c.customer_code % 50 = 7 AND j.j = 2 + c.customer_code % 5 THEN -20000
                    WHEN j.j % 4 = 0 THEN -500 * (1 + c.customer_code % 3)
                    ELSE 100 * (3 + (c.customer_code * j.j * 37) % 20) END AS amount,
               CASE WHEN j.j = 1 THEN '가입 축하 적립금'
                    WHEN c.customer_code % 50 = 7 AND j.j = 2 + c.customer_code % 5
                        THEN '적립금 회수 (주문 취소)'
                    WHEN j.j % 4 = 0 THEN '적립금 사용'
                    WHEN c.customer_code % 31 = 2 THEN 'O''Neil 상담원: 누락 적립 보정'
                    ELSE '주문 적립' END AS memo,
               c.registered_at + (localtimestamp(0) - c.registered_at)
                   * (j.j / (3.0 + c.customer_code % 5)) AS moved_at
          FROM customers c
         CROSS JOIN LATERAL generate_series(1, 2 + c.customer_code % 5) AS j(j)
         WHERE c.customer_code % 23 <> 0
           AND c.registered_at < localtimestamp(0) - interval '7 days') m
 ORDER BY moved_at, customer_code;

UPDATE customers c
   SET point_balance = m.balance
  FROM (SELECT DISTINCT ON (customer_code) customer_code, balance
          FROM point_movements ORDER BY customer_code, movement_code DESC) m
 WHERE m.customer_code = c.customer_code;

-- Balances carried over from before the history was kept: points without a
-- movement.
UPDATE customers SET point_balance = 5000 WHERE customer_code % 46 = 0;

-- Every shop's prepaid balance: top-ups and monthly fee deductions. "북경"
-- owes its fees and is in the red.
INSERT INTO cash_movements (shop_code, amount, balance, memo, moved_at)
SELECT shop_code, amount, sum(amount) OVER (PARTITION BY shop_code ORDER BY j), memo, moved_at
  FROM (SELECT s.shop_code, j.j,
               CASE WHEN j.j = 1 THEN 100000
                    WHEN s.shop_name = '북경' AND j.j = 3 + s.shop_code % 6 THEN -250000
                    WHEN j.j % 3 = 0 THEN 50000 + 10000 * (s.shop_code % 4)
                    WHEN j.j = 5 AND s.shop_code % 7 = 1 THEN -15000
                    ELSE -s.content_fee END AS amount,
               CASE WHEN j.j = 1 THEN '신규 가입 충전'
                    WHEN s.shop_name = '북경' AND j.j = 3 + s.shop_code % 6
                        THEN '미납 광고비 일괄 차감'
                    WHEN j.j % 3 = 0 THEN '충전금 입금'
                    WHEN j.j = 5 AND s.shop_code % 7 = 1 THEN 'O''Neil 사장님 요청: 부분 환불'
                    ELSE to_char(localtimestamp(0) - (3 + s.shop_code % 6 - j.j) * interval '1 month',
                                 'YYYY"년" MM"월"') || ' 콘텐츠 이용료' END AS memo,
               localtimestamp(0) - (3 + s.shop_code % 6 - j.j) * interval '30 days'
                   - interval '1 day' + (s.shop_code % 9) * interval '1 hour' AS moved_at
          FROM shops s
         CROSS JOIN LATERAL generate_series(1, 3 + s.shop_code % 6) AS j(j)) m
 ORDER BY moved_at, shop_code;

UPDATE shops s
   SET cash_balance = m.balance
  FROM (SELECT DISTINCT ON (shop_code) shop_code, balance
          FROM cash_movements ORDER BY shop_code, movement_code DESC) m
 WHERE m.shop_code = s.shop_code;

-- Bad customers, each after a call to the shop: some still registered, some
-- released, one registered again after a release.
INSERT INTO bad_customers (shop_code, customer_code, reason, registered_at, released_at)
SELECT s.shop_code, b.customer_code, b.reason,
       localtimestamp(0) - b.days * interval '1 day',
       localtimestamp(0) - b.released_days * interval '1 day'
  FROM (VALUES (10004, '황금올리브치킨 역삼점', '상습 주문 취소', 40, NULL),
               (10002, '황금올리브치킨 역삼점', '''문 앞'' 배달 후 미수령 주장', 25, NULL),
               (10007, '황금올리브치킨 역삼점', '허위 주문', 60, 50),
               (10004, '홍콩반점 신촌점', '배달원에게 폭언', 15, NULL),
               (10010, '홍콩반점 신촌점',
                '주문 후 연락 두절 세 번째, 음식 수령 거부로 배달원 30분 대기, 다음 주문 시 선결제만 받을 것',
                8, NULL),
               (10006, '야식의 신', '장난 전화', 90, 80),
               (10006, '야식의 신', '장난 전화 재발', 70, NULL),
               (10009, '떡볶이 천국', '리뷰 협박', 12, 5)) AS b(customer_code, shop_name, reason,
                                                                 days, released_days)
  JOIN shops s USING (shop_name)
 ORDER BY 4;
