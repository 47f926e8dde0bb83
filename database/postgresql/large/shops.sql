-- Large data for measuring the console on big lists: adds :shops shops
-- (default 100000) spread over the categories, with a power link for every
-- tenth shop. Load into a reference database:
--   psql -v shops=100000 -f database/postgresql/large/shops.sql
\if :{?shops}
\else
\set shops 100000
\endif

INSERT INTO shops (shop_name, owner, phone, mobile, category_code, fee, fee_unit, points,
                   points_unit, content_fee, address, memo, ad_text, homepage, map_y, map_x)
SELECT (ARRAY['황금', '바삭', '행복', '원조', '명가', '신선', '정직', '우리동네'])[1 + g % 8]
           || ' ' || c.name || ' ' || g || '호점',
       (ARRAY['김', '이', '박', '최', '정', '강', '조', '윤'])[1 + g % 8]
           || (ARRAY['민수', '영희', '철수', '지우', '서연', '도윤'])[1 + g % 6],
       '02' || lpad((g % 100000000)::text, 8, '0'),
       '010' || lpad(((g::bigint * 7919) % 100000000)::text, 8, '0'),
       c.code, 3 + g % 8, g % 2, 1 + g % 5, g % 3 % 2, 10000 + (g % 4) * 5000,
       '서울특별시 ' || (ARRAY['강남구', '서초구', '마포구', '송파구', '종로구'])[1 + g % 5]
           || ' 테스트로 ' || g,
       CASE WHEN g % 50 = 0 THEN 'Undeliverable 지역' ELSE '' END,
       '대량 데이터 ' || g, '', 37000000 + g % 1000000, 127000000 + g % 1000000
  FROM generate_series(1, :shops) AS g
  JOIN (SELECT code, name, row_number() OVER (ORDER BY display_order, code) - 1 AS i,
               count(*) OVER () AS n FROM categories) c ON c.i = g % c.n;

INSERT INTO power_links (shop_code, start_at, end_at, advertise, ad_order)
SELECT shop_code, localtimestamp(0), localtimestamp(0) + interval '30 days', shop_code % 2,
       shop_code % 10
  FROM shops
 WHERE shop_code % 10 = 0 AND NOT EXISTS (SELECT 1 FROM power_links p
                                           WHERE p.shop_code = shops.shop_code);
ANALYZE shops, power_links;
