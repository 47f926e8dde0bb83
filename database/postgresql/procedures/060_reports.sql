-- Statistics by category over a period. The period arrives as two texts,
-- "YYYY-MM-DD[ HH24:MI:SS]" wall-clock times, both ends included. Every
-- category has its row, in the console's order, also with nothing counted.

-- The reports add up the day and month totals (call_totals, payment_totals,
-- kept by triggers as the rows change) over the whole days of the period, and
-- count the rows themselves only in the part-days at its two ends (by shop,
-- then each shop's category looked up): a year costs about what a day does.
-- A transaction that changed rows it has not written into the totals yet
-- (they are written at its commit) gets the rows counted instead.

-- How a period [p_start, p_end] is read: the rows in [p_start, head_end)
-- and [tail_start, p_end], the day totals in [first_day, months_from) and
-- [months_to, last_day], the month totals of the months that start in
-- [months_from, months_to). Counted rows have whole seconds, so a day is
-- whole from 00:00:00 to 23:59:59. Everything is NULL, and so counts
-- nothing, for a missing end or a start after the end. p_rows_only reads
-- the rows alone.
CREATE OR REPLACE FUNCTION report_period_parts(p_start timestamp, p_end timestamp,
                                               p_rows_only boolean,
                                               OUT head_end timestamp,
                                               OUT tail_start timestamp,
                                               OUT first_day date, OUT months_from date,
                                               OUT months_to date, OUT last_day date)
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p_start IS NULL OR p_end IS NULL OR p_start > p_end THEN
        RETURN;
    END IF;
    IF isfinite(p_start) AND isfinite(p_end) AND NOT p_rows_only THEN
        first_day := p_start::date + CASE WHEN p_start = p_start::date THEN 0 ELSE 1 END;
        last_day := p_end::date
                    - CASE WHEN p_end >= p_end::date + interval '23:59:59' THEN 0 ELSE 1 END;
    END IF;
    IF first_day IS NULL OR first_day > last_day THEN
        -- No whole day: the rows alone.
        head_end := p_start;
        tail_start := p_start;
        first_day := NULL;
        last_day := NULL;
        RETURN;
    END IF;
    head_end := first_day;
    tail_start := last_day + 1;
    months_from := date_trunc('month', first_day - 1) + interval '1 month';
    months_to := date_trunc('month', last_day + 1);
    IF months_from >= months_to THEN
        months_from := last_day + 1;
        months_to := last_day + 1;
    END IF;
END $$;

CREATE OR REPLACE FUNCTION bp_ReportCallList(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, call_count integer)
LANGUAGE sql
-- The part-day scans are estimated dear on a big service; what the server
-- would spend compiling them for each run (half a second) is far above
-- what the scans take.
SET jit = off
AS $$
    SELECT console_require('statistics');
    WITH period AS (
        SELECT p_start::timestamp(0) AS period_start, p_end::timestamp(0) AS period_end,
               parts.*
          FROM report_period_parts(p_start::timestamp(0), p_end::timestamp(0),
                                   EXISTS (SELECT FROM report_pending)) parts
    ), counted AS (
        SELECT t.category_code, t.calls
          FROM period, call_totals t
         WHERE t.monthly = false
           AND t.period_start >= period.first_day AND t.period_start < period.months_from
        UNION ALL
        SELECT t.category_code, t.calls
          FROM period, call_totals t
         WHERE t.monthly = false
           AND t.period_start >= period.months_to AND t.period_start <= period.last_day
        UNION ALL
        SELECT t.category_code, t.calls
          FROM period, call_totals t
         WHERE t.monthly = true
           AND t.period_start >= period.months_from AND t.period_start < period.months_to
        UNION ALL
        SELECT (SELECT s.category_code FROM shops s WHERE s.shop_code = e.shop_code), e.calls
          FROM (SELECT k.shop_code, count(*) AS calls
                  FROM period, calls k
                 WHERE k.called_at >= period.period_start AND k.called_at < period.head_end
                 GROUP BY k.shop_code
                UNION ALL
                SELECT k.shop_code, count(*)
                  FROM period, calls k
                 WHERE k.called_at >= period.tail_start AND k.called_at <= period.period_end
                 GROUP BY k.shop_code) e
    ), summed AS (
        SELECT n.category_code, sum(n.calls) AS calls FROM counted n GROUP BY n.category_code
    )
    SELECT c.code::integer, c.name, coalesce(m.calls, 0)::integer
      FROM categories c
      LEFT JOIN summed m ON m.category_code = c.code
     ORDER BY c.display_order, c.code;
$$;

-- The amount comes before the count. A category's takings go well beyond
-- the integer range (a city's year), so the amount is a bigint; the return
-- type changed, which a replacement cannot do, hence the drop.
DROP FUNCTION IF EXISTS bp_ReportCashList(text, text);
CREATE FUNCTION bp_ReportCashList(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, amount bigint, payment_count integer)
LANGUAGE sql
SET jit = off
AS $$
    SELECT console_require('statistics');
    WITH period AS (
        SELECT p_start::timestamp(0) AS period_start, p_end::timestamp(0) AS period_end,
               parts.*
          FROM report_period_parts(p_start::timestamp(0), p_end::timestamp(0),
                                   EXISTS (SELECT FROM report_pending)) parts
    ), counted AS (
        SELECT t.category_code, t.payments, t.amount
          FROM period, payment_totals t
         WHERE t.monthly = false
           AND t.period_start >= period.first_day AND t.period_start < period.months_from
        UNION ALL
        SELECT t.category_code, t.payments, t.amount
          FROM period, payment_totals t
         WHERE t.monthly = false
           AND t.period_start >= period.months_to AND t.period_start <= period.last_day
        UNION ALL
        SELECT t.category_code, t.payments, t.amount
          FROM period, payment_totals t
         WHERE t.monthly = true
           AND t.period_start >= period.months_from AND t.period_start < period.months_to
        UNION ALL
        SELECT (SELECT s.category_code FROM shops s WHERE s.shop_code = e.shop_code),
               e.payments, e.amount
          FROM (SELECT p.shop_code, count(*) AS payments, sum(p.amount) AS amount
                  FROM period, payments p
                 WHERE p.paid_at >= period.period_start AND p.paid_at < period.head_end
                 GROUP BY p.shop_code
                UNION ALL
                SELECT p.shop_code, count(*), sum(p.amount)
                  FROM period, payments p
                 WHERE p.paid_at >= period.tail_start AND p.paid_at <= period.period_end
                 GROUP BY p.shop_code) e
    ), summed AS (
        SELECT n.category_code, sum(n.payments) AS payments, sum(n.amount) AS amount
          FROM counted n GROUP BY n.category_code
    )
    SELECT c.code::integer, c.name, coalesce(m.amount, 0)::bigint,
           coalesce(m.payments, 0)::integer
      FROM categories c
      LEFT JOIN summed m ON m.category_code = c.code
     ORDER BY c.display_order, c.code;
$$;
