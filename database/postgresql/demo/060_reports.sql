-- Payments and calls on every day of the last seven months, today included,
-- so that every period an operator tries shows figures. The numbers vary by
-- day and shop but are fixed for a given day of the run.
INSERT INTO payments (shop_code, amount, paid_at)
SELECT s.shop_code,
       (8 + (d * 13 + i * 7 + s.shop_code) % 25) * 1000,
       day + ((i * 3163 + s.shop_code * 977) % 86400) * interval '1 second'
  FROM generate_series(0, 212) AS d
 CROSS JOIN LATERAL (SELECT localtimestamp(0)::date - d AS day) AS t
 CROSS JOIN generate_series(0, 5) AS i
  JOIN shops s ON (s.shop_code + d + i) % 3 = 0
 WHERE d > 0
    OR ((i * 3163 + s.shop_code * 977) % 86400) * interval '1 second' <= localtimestamp(0)::time;

INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at)
SELECT c.customer_code, s.shop_code, translate(c.mobile, '-', ''), s.phone,
       localtimestamp(0)::date - d + ((i * 5113 + s.shop_code * 631) % 86400) * interval '1 second'
  FROM generate_series(0, 212) AS d
 CROSS JOIN generate_series(0, 3) AS i
  JOIN shops s ON (s.shop_code + d * 5 + i) % 4 = 0
  JOIN LATERAL (SELECT customer_code, mobile FROM customers
                 ORDER BY customer_code
                OFFSET (d * 31 + i * 7 + s.shop_code) % 200 LIMIT 1) c ON true
 WHERE d > 0
    OR ((i * 5113 + s.shop_code * 631) % 86400) * interval '1 second' <= localtimestamp(0)::time;
