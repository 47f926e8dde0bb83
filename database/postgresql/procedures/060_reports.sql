-- Statistics by category over a period. The period arrives as two texts,
-- "YYYY-MM-DD[ HH24:MI:SS]" wall-clock times, both ends included. Every
-- category has its row, in the console's order, also with nothing counted.

CREATE OR REPLACE FUNCTION bp_ReportCallList(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, call_count integer)
LANGUAGE sql STABLE AS $$
    SELECT c.code::integer, c.name,
           (SELECT count(*)::integer
              FROM calls k JOIN shops s ON s.shop_code = k.shop_code
             WHERE s.category_code = c.code
               AND k.called_at BETWEEN p_start::timestamp(0) AND p_end::timestamp(0))
      FROM categories c
     ORDER BY c.display_order, c.code;
$$;

-- The amount comes before the count. A category's takings go well beyond
-- the integer range (a city's year), so the amount is a bigint; the return
-- type changed, which a replacement cannot do, hence the drop.
DROP FUNCTION IF EXISTS bp_ReportCashList(text, text);
CREATE FUNCTION bp_ReportCashList(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, amount bigint, payment_count integer)
LANGUAGE sql STABLE AS $$
    SELECT c.code::integer, c.name, coalesce(sum(p.amount), 0)::bigint,
           count(p.payment_code)::integer
      FROM categories c
      LEFT JOIN shops s ON s.category_code = c.code
      LEFT JOIN payments p ON p.shop_code = s.shop_code
                          AND p.paid_at BETWEEN p_start::timestamp(0) AND p_end::timestamp(0)
     GROUP BY c.code, c.name, c.display_order
     ORDER BY c.display_order, c.code;
$$;
