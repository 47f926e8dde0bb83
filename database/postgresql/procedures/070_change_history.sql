-- Who changed what (change_history), newest first: the time in UTC, the
-- operator (empty when the session named none) with the database login,
-- the table, the row's code, the action, and the values before and after as
-- JSON objects (empty where there are none). The columns the lookups choose
-- and order by come last: the console reads the first eight.
--
-- Records written before the history kept the server's time hold only the
-- local time of their writing, read here in the session's time zone.
DROP VIEW IF EXISTS change_history_read CASCADE;
CREATE VIEW change_history_read AS
    SELECT date_trunc('second', coalesce(h.recorded_at, h.changed_at::timestamptz) AT TIME ZONE 'UTC')
               AS changed_at,
           coalesce(h.operator_id, '') AS operator_id, h.database_user,
           h.table_name, h.row_code, h.action,
           coalesce(h.before_values::text, '') AS before_values,
           coalesce(h.after_values::text, '') AS after_values,
           h.change_code, h.shop_code, h.customer_code
      FROM change_history h;

-- The newest p_count changes to a shop, its power links, menu groups and
-- items, balance and register of bad customers. Publishes 1 when older ones
-- exist, else 0.
CREATE OR REPLACE FUNCTION bp_SelectShopChangeHistory(p_shop_code integer, p_count integer)
RETURNS SETOF change_history_read
LANGUAGE plpgsql AS $$
DECLARE
    v_found integer;
BEGIN
    RETURN QUERY
        SELECT * FROM change_history_read r
         WHERE r.shop_code = p_shop_code ORDER BY r.change_code DESC LIMIT greatest(p_count, 0);
    GET DIAGNOSTICS v_found = ROW_COUNT;
    PERFORM set_config('tolvane.return_value',
                       (v_found = p_count AND EXISTS (
                            SELECT 1 FROM change_history h
                             WHERE h.shop_code = p_shop_code OFFSET p_count))::integer::text,
                       false);
END $$;

-- The newest p_count changes to a customer, their points and their
-- registrations as a bad customer; published as above.
CREATE OR REPLACE FUNCTION bp_SelectCustomerChangeHistory(p_customer_code integer,
                                                          p_count integer)
RETURNS SETOF change_history_read
LANGUAGE plpgsql AS $$
DECLARE
    v_found integer;
BEGIN
    RETURN QUERY
        SELECT * FROM change_history_read r
         WHERE r.customer_code = p_customer_code
         ORDER BY r.change_code DESC LIMIT greatest(p_count, 0);
    GET DIAGNOSTICS v_found = ROW_COUNT;
    PERFORM set_config('tolvane.return_value',
                       (v_found = p_count AND EXISTS (
                            SELECT 1 FROM change_history h
                             WHERE h.customer_code = p_customer_code OFFSET p_count))::integer::text,
                       false);
END $$;
