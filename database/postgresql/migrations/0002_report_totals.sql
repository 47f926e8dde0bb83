-- Totals of the calls and payments for the statistics, so that a report over
-- a year reads a few hundred rows instead of every call of the year. They are
-- kept by triggers in the same transaction as the rows they count (insert,
-- update, delete, truncate): whoever sees the rows sees their totals.
--
-- A report counts a row under its shop's current category, so the totals are
-- per category: one row per day and one per month. The category a shop's
-- history is counted under is kept in report_shop_categories; a change of
-- the shop's category moves its history there in the same transaction.
--
-- Many writers add to the same totals at once. A statement only notes what
-- it changed (report_pending); the transaction writes its notes into the
-- totals when it commits, all at once: the shops' filings locked in code
-- order, then the totals in key order. A writer holds no lock on a total
-- before its commit and takes them all in one order, so writers wait for
-- each other only for that moment and never crosswise, and no count is lost.
--
-- Everything here may run again on a database that has it already: the
-- tables and indexes are made when missing, the functions and triggers
-- replaced, and the totals filled from the rows already there only when they
-- are made.

CREATE TABLE IF NOT EXISTS report_shop_categories (
    shop_code     integer PRIMARY KEY REFERENCES shops ON DELETE CASCADE ON UPDATE CASCADE,
    category_code integer NOT NULL,
    -- Raised by every commit that writes the shop's rows into the totals
    -- (see report_pending_write).
    changes       bigint NOT NULL DEFAULT 0
);

-- monthly false: the day period_start; true: the month that starts there.
CREATE TABLE IF NOT EXISTS call_totals (
    monthly       boolean NOT NULL,
    period_start  date NOT NULL,
    category_code integer NOT NULL,
    calls         bigint NOT NULL,
    PRIMARY KEY (monthly, period_start, category_code)
);

CREATE TABLE IF NOT EXISTS payment_totals (
    monthly       boolean NOT NULL,
    period_start  date NOT NULL,
    category_code integer NOT NULL,
    payments      bigint NOT NULL,
    amount        bigint NOT NULL,
    PRIMARY KEY (monthly, period_start, category_code)
);

-- A shop's history is read whole when its category changes.
CREATE INDEX IF NOT EXISTS payments_shop ON payments (shop_code, paid_at);

-- What the statements of a transaction changed, until it commits: per shop
-- and day, the calls, payments and amount added (negative: taken away); or,
-- without days, shops whose category changed. Other transactions never see
-- these rows: they go at the commit that writes them into the totals.
CREATE TABLE IF NOT EXISTS report_pending (
    shops    integer[] NOT NULL,
    days     date[],
    calls    bigint[],
    payments bigint[],
    amounts  bigint[]
);

-- The calls or payments a statement added, changed or removed, netted per
-- shop and day: a change of a column that is not counted notes nothing.
CREATE OR REPLACE FUNCTION calls_note_changes()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(k.shop_code), array_agg(k.day), array_agg(k.calls),
               array_fill(0::bigint, ARRAY[count(*)::integer]),
               array_fill(0::bigint, ARRAY[count(*)::integer])
          FROM (SELECT shop_code, called_at::date AS day, count(*) AS calls
                  FROM new_calls GROUP BY 1, 2) k
        HAVING count(*) > 0;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(k.shop_code), array_agg(k.day), array_agg(k.calls),
               array_fill(0::bigint, ARRAY[count(*)::integer]),
               array_fill(0::bigint, ARRAY[count(*)::integer])
          FROM (SELECT shop_code, called_at::date AS day, -count(*) AS calls
                  FROM old_calls GROUP BY 1, 2) k
        HAVING count(*) > 0;
    ELSE
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(k.shop_code), array_agg(k.day), array_agg(k.calls),
               array_fill(0::bigint, ARRAY[count(*)::integer]),
               array_fill(0::bigint, ARRAY[count(*)::integer])
          FROM (SELECT shop_code, day, sum(calls)::bigint AS calls
                  FROM (SELECT shop_code, called_at::date AS day, 1 AS calls FROM new_calls
                        UNION ALL
                        SELECT shop_code, called_at::date, -1 FROM old_calls) c
                 GROUP BY 1, 2
                HAVING sum(calls) <> 0) k
        HAVING count(*) > 0;
    END IF;
    RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION payments_note_changes()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(p.shop_code), array_agg(p.day),
               array_fill(0::bigint, ARRAY[count(*)::integer]), array_agg(p.payments),
               array_agg(p.amount)
          FROM (SELECT shop_code, paid_at::date AS day, count(*) AS payments,
                       sum(amount) AS amount
                  FROM new_payments GROUP BY 1, 2) p
        HAVING count(*) > 0;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(p.shop_code), array_agg(p.day),
               array_fill(0::bigint, ARRAY[count(*)::integer]), array_agg(p.payments),
               array_agg(p.amount)
          FROM (SELECT shop_code, paid_at::date AS day, -count(*) AS payments,
                       -sum(amount) AS amount
                  FROM old_payments GROUP BY 1, 2) p
        HAVING count(*) > 0;
    ELSE
        INSERT INTO report_pending (shops, days, calls, payments, amounts)
        SELECT array_agg(p.shop_code), array_agg(p.day),
               array_fill(0::bigint, ARRAY[count(*)::integer]), array_agg(p.payments),
               array_agg(p.amount)
          FROM (SELECT shop_code, day, sum(payments)::bigint AS payments,
                       sum(amount)::bigint AS amount
                  FROM (SELECT shop_code, paid_at::date AS day, 1 AS payments,
                               amount::bigint AS amount
                          FROM new_payments
                        UNION ALL
                        SELECT shop_code, paid_at::date, -1, -amount::bigint
                          FROM old_payments) c
                 GROUP BY 1, 2
                HAVING sum(payments) <> 0 OR sum(amount) <> 0) p
        HAVING count(*) > 0;
    END IF;
    RETURN NULL;
END $$;

-- A new shop's filing comes with it.
CREATE OR REPLACE FUNCTION shops_file_inserted()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO report_shop_categories (shop_code, category_code)
    SELECT shop_code, category_code FROM new_shops
    ON CONFLICT (shop_code) DO NOTHING;
    RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION shops_note_moved()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO report_pending (shops) VALUES (ARRAY[NEW.shop_code]);
    RETURN NULL;
END $$;

-- Nothing is left to count, also of what this transaction noted.
CREATE OR REPLACE FUNCTION calls_clear_totals()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM call_totals;
    UPDATE report_pending SET calls = array_fill(0::bigint, ARRAY[cardinality(shops)])
     WHERE days IS NOT NULL;
    RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION payments_clear_totals()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM payment_totals;
    UPDATE report_pending
       SET payments = array_fill(0::bigint, ARRAY[cardinality(shops)]),
           amounts = array_fill(0::bigint, ARRAY[cardinality(shops)])
     WHERE days IS NOT NULL;
    RETURN NULL;
END $$;

-- At the commit: the transaction's notes into the totals. The first note's
-- trigger writes them all; the others find nothing left.
CREATE OR REPLACE FUNCTION report_pending_write()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_shops integer[];
    v_moved integer[];
    v_categories integer[];
    v_days date[];
    v_calls bigint[];
    v_payments bigint[];
    v_amounts bigint[];
BEGIN
    SELECT array_agg(DISTINCT s.shop_code) INTO v_shops
      FROM report_pending p, unnest(p.shops) AS s(shop_code);
    IF v_shops IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT array_agg(DISTINCT s.shop_code) INTO v_moved
      FROM report_pending p, unnest(p.shops) AS s(shop_code)
     WHERE p.days IS NULL;

    -- Every shop has its filing from its creation on; this is a safety net.
    INSERT INTO report_shop_categories (shop_code, category_code)
    SELECT s.shop_code, s.category_code FROM shops s
     WHERE s.shop_code = ANY (v_shops) ORDER BY s.shop_code
    ON CONFLICT (shop_code) DO NOTHING;
    PERFORM FROM report_shop_categories r
     WHERE r.shop_code = ANY (v_shops) ORDER BY r.shop_code FOR NO KEY UPDATE;
    -- Marked changed: a category change in a REPEATABLE READ or SERIALIZABLE
    -- transaction that began before this commit then fails on these rows
    -- instead of moving a history it cannot see whole.
    UPDATE report_shop_categories r SET changes = r.changes + 1
     WHERE r.shop_code = ANY (v_shops);

    -- The totals hold a moved shop's history, less what this transaction
    -- changed, under its filing; all of it goes to its category now.
    WITH noted AS (
        SELECT d.shop_code, d.day, sum(d.calls) AS calls, sum(d.payments) AS payments,
               sum(d.amount) AS amount
          FROM report_pending p,
               unnest(p.shops, p.days, p.calls, p.payments, p.amounts)
               AS d(shop_code, day, calls, payments, amount)
         WHERE p.days IS NOT NULL
         GROUP BY 1, 2
    ), moved AS (
        SELECT r.shop_code, r.category_code AS filed, s.category_code AS now_in
          FROM report_shop_categories r JOIN shops s ON s.shop_code = r.shop_code
         WHERE r.shop_code = ANY (v_moved) AND r.category_code <> s.category_code
    ), history AS (
        SELECT m.shop_code, h.day, sum(h.calls) AS calls, sum(h.payments) AS payments,
               sum(h.amount) AS amount
          FROM moved m
         CROSS JOIN LATERAL (
               SELECT k.called_at::date AS day, count(*) AS calls, 0 AS payments, 0 AS amount
                 FROM calls k WHERE k.shop_code = m.shop_code GROUP BY 1
               UNION ALL
               SELECT p.paid_at::date, 0, count(*), sum(p.amount)
                 FROM payments p WHERE p.shop_code = m.shop_code GROUP BY 1) h
         GROUP BY 1, 2
    ), changes AS (
        SELECT r.category_code, n.day, n.calls, n.payments, n.amount
          FROM noted n JOIN report_shop_categories r ON r.shop_code = n.shop_code
         WHERE NOT EXISTS (SELECT FROM moved m WHERE m.shop_code = n.shop_code)
        UNION ALL
        SELECT m.filed, n.day, n.calls, n.payments, n.amount
          FROM noted n JOIN moved m ON m.shop_code = n.shop_code
        UNION ALL
        SELECT m.filed, h.day, -h.calls, -h.payments, -h.amount
          FROM history h JOIN moved m ON m.shop_code = h.shop_code
        UNION ALL
        SELECT m.now_in, h.day, h.calls, h.payments, h.amount
          FROM history h JOIN moved m ON m.shop_code = h.shop_code
    )
    SELECT array_agg(category_code), array_agg(day), array_agg(calls), array_agg(payments),
           array_agg(amount)
      INTO v_categories, v_days, v_calls, v_payments, v_amounts
      FROM changes;

    UPDATE report_shop_categories r SET category_code = s.category_code
      FROM shops s
     WHERE s.shop_code = r.shop_code AND r.shop_code = ANY (v_moved)
       AND r.category_code <> s.category_code;

    INSERT INTO call_totals AS t (monthly, period_start, category_code, calls)
    SELECT m.monthly, m.period_start, d.category_code, sum(d.calls)
      FROM unnest(v_categories, v_days, v_calls) AS d(category_code, day, calls)
     CROSS JOIN LATERAL (VALUES (false, d.day), (true, date_trunc('month', d.day)::date))
           AS m(monthly, period_start)
     GROUP BY 1, 2, 3
    HAVING sum(d.calls) <> 0
     ORDER BY 1, 2, 3
    ON CONFLICT (monthly, period_start, category_code)
    DO UPDATE SET calls = t.calls + excluded.calls;

    INSERT INTO payment_totals AS t (monthly, period_start, category_code, payments, amount)
    SELECT m.monthly, m.period_start, d.category_code, sum(d.payments), sum(d.amount)
      FROM unnest(v_categories, v_days, v_payments, v_amounts)
           AS d(category_code, day, payments, amount)
     CROSS JOIN LATERAL (VALUES (false, d.day), (true, date_trunc('month', d.day)::date))
           AS m(monthly, period_start)
     GROUP BY 1, 2, 3
    HAVING sum(d.payments) <> 0 OR sum(d.amount) <> 0
     ORDER BY 1, 2, 3
    ON CONFLICT (monthly, period_start, category_code)
    DO UPDATE SET payments = t.payments + excluded.payments, amount = t.amount + excluded.amount;

    DELETE FROM report_pending;
    RETURN NULL;
END $$;

-- The triggers and the count of the rows already there, in one statement:
-- the triggers hold the tables until it commits, so no row is missed or
-- counted twice, also when this file runs outside a transaction. Totals that
-- exist are kept up by the triggers already and are not counted again.
DO $fill$
BEGIN
    CREATE OR REPLACE TRIGGER calls_note_inserted AFTER INSERT ON calls
        REFERENCING NEW TABLE AS new_calls
        FOR EACH STATEMENT EXECUTE FUNCTION calls_note_changes();
    CREATE OR REPLACE TRIGGER calls_note_updated AFTER UPDATE ON calls
        REFERENCING OLD TABLE AS old_calls NEW TABLE AS new_calls
        FOR EACH STATEMENT EXECUTE FUNCTION calls_note_changes();
    CREATE OR REPLACE TRIGGER calls_note_deleted AFTER DELETE ON calls
        REFERENCING OLD TABLE AS old_calls
        FOR EACH STATEMENT EXECUTE FUNCTION calls_note_changes();
    CREATE OR REPLACE TRIGGER calls_clear_totals AFTER TRUNCATE ON calls
        FOR EACH STATEMENT EXECUTE FUNCTION calls_clear_totals();

    CREATE OR REPLACE TRIGGER payments_note_inserted AFTER INSERT ON payments
        REFERENCING NEW TABLE AS new_payments
        FOR EACH STATEMENT EXECUTE FUNCTION payments_note_changes();
    CREATE OR REPLACE TRIGGER payments_note_updated AFTER UPDATE ON payments
        REFERENCING OLD TABLE AS old_payments NEW TABLE AS new_payments
        FOR EACH STATEMENT EXECUTE FUNCTION payments_note_changes();
    CREATE OR REPLACE TRIGGER payments_note_deleted AFTER DELETE ON payments
        REFERENCING OLD TABLE AS old_payments
        FOR EACH STATEMENT EXECUTE FUNCTION payments_note_changes();
    CREATE OR REPLACE TRIGGER payments_clear_totals AFTER TRUNCATE ON payments
        FOR EACH STATEMENT EXECUTE FUNCTION payments_clear_totals();

    CREATE OR REPLACE TRIGGER shops_file_inserted AFTER INSERT ON shops
        REFERENCING NEW TABLE AS new_shops
        FOR EACH STATEMENT EXECUTE FUNCTION shops_file_inserted();
    CREATE OR REPLACE TRIGGER shops_note_moved AFTER UPDATE OF category_code ON shops
        FOR EACH ROW WHEN (OLD.category_code IS DISTINCT FROM NEW.category_code)
        EXECUTE FUNCTION shops_note_moved();

    -- Written when the transaction commits.
    IF NOT EXISTS (SELECT FROM pg_trigger
                    WHERE tgrelid = 'report_pending'::regclass
                      AND tgname = 'report_pending_write') THEN
        CREATE CONSTRAINT TRIGGER report_pending_write AFTER INSERT ON report_pending
            DEFERRABLE INITIALLY DEFERRED
            FOR EACH ROW EXECUTE FUNCTION report_pending_write();
    END IF;

    INSERT INTO report_shop_categories (shop_code, category_code)
    SELECT shop_code, category_code FROM shops
    ON CONFLICT (shop_code) DO NOTHING;

    INSERT INTO call_totals (monthly, period_start, category_code, calls)
    SELECT m.monthly, m.period_start, r.category_code, count(*)
      FROM calls k
      JOIN report_shop_categories r ON r.shop_code = k.shop_code
     CROSS JOIN LATERAL (VALUES (false, k.called_at::date),
                                (true, date_trunc('month', k.called_at)::date))
           AS m(monthly, period_start)
     WHERE NOT EXISTS (SELECT FROM call_totals)
     GROUP BY 1, 2, 3;

    INSERT INTO payment_totals (monthly, period_start, category_code, payments, amount)
    SELECT m.monthly, m.period_start, r.category_code, count(*), sum(p.amount)
      FROM payments p
      JOIN report_shop_categories r ON r.shop_code = p.shop_code
     CROSS JOIN LATERAL (VALUES (false, p.paid_at::date),
                                (true, date_trunc('month', p.paid_at)::date))
           AS m(monthly, period_start)
     WHERE NOT EXISTS (SELECT FROM payment_totals)
     GROUP BY 1, 2, 3;
END $fill$;
