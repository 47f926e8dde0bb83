-- Large data for measuring the statistics on a long history: adds :calls
-- calls (default 4000000) and :payments payments (default 2000000) spread
-- evenly over the :days days (default 730) that end now, over the live
-- shops and the customers already there (the demo data's, or more after
-- large/shops.sql and large/customers.sql). Plain set-based inserts: every
-- constraint and trigger of the tables holds as for any other row.
--   psql -v calls=4000000 -v payments=2000000 -v days=730 -f database/postgresql/large/history.sql
\if :{?calls}
\else
\set calls 4000000
\endif
\if :{?payments}
\else
\set payments 2000000
\endif
\if :{?days}
\else
\set days 730
\endif
\set ON_ERROR_STOP 1

-- The k-th of n rows lands at (k + 1/2) n-ths of the span: the same number
-- on every day. Shops and customers are spread by multiplying by primes, so
-- that neighbouring rows name different ones.
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at)
SELECT c.customer_code, s.shop_code, translate(c.mobile, '-', ''), s.phone,
       localtimestamp(0) - :days * interval '1 day'
           + (g + 0.5) / :calls * :days * interval '1 day'
  FROM generate_series(0::bigint, :calls - 1) AS g
 CROSS JOIN (SELECT count(*) AS n FROM shops WHERE deleted_at IS NULL) shop_count
 CROSS JOIN (SELECT count(*) AS n FROM customers) customer_count
  JOIN (SELECT shop_code, phone, row_number() OVER (ORDER BY shop_code) - 1 AS k
          FROM shops WHERE deleted_at IS NULL) s ON s.k = (g * 7919) % shop_count.n
  JOIN (SELECT customer_code, mobile, row_number() OVER (ORDER BY customer_code) - 1 AS k
          FROM customers) c ON c.k = (g * 104729) % customer_count.n
 ORDER BY g;

-- Amounts from 8,000 to 56,000 won in steps of 500.
INSERT INTO payments (shop_code, amount, paid_at)
SELECT s.shop_code, 8000 + (g * 37 % 97) * 500,
       localtimestamp(0) - :days * interval '1 day'
           + (g + 0.5) / :payments * :days * interval '1 day'
  FROM generate_series(0::bigint, :payments - 1) AS g
 CROSS JOIN (SELECT count(*) AS n FROM shops WHERE deleted_at IS NULL) shop_count
  JOIN (SELECT shop_code, row_number() OVER (ORDER BY shop_code) - 1 AS k
          FROM shops WHERE deleted_at IS NULL) s ON s.k = (g * 6007) % shop_count.n
 ORDER BY g;

VACUUM ANALYZE calls, payments;
