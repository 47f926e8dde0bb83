-- Who changed what (change_history), newest first: the time in UTC, the
-- operator (empty when the session named none) with the database login,
-- the table, the row's code, the action, and the values before and after as
-- JSON objects (empty where there are none). The columns the lookups choose
-- and order by come last: the console reads the first eight.
--
-- Records written before the history kept the server's time hold only the
-- wall-clock time of their writing, read here in the zone it was written in
-- (wall_clock_time_zone), not the reading session's.
DROP VIEW IF EXISTS change_history_read CASCADE;
CREATE VIEW change_history_read AS
    SELECT date_trunc('second', coalesce(h.recorded_at,
                                         h.changed_at AT TIME ZONE wall_clock_time_zone())
                                AT TIME ZONE 'UTC')
               AS changed_at,
           coalesce(h.operator_id, '') AS operator_id, h.database_user,
           h.table_name, h.row_code, h.action,
           coalesce(h.before_values::text, '') AS before_values,
           coalesce(h.after_values::text, '') AS after_values,
           h.change_code, h.shop_code, h.customer_code
      FROM change_history h;

-- The newest p_count changes of the rows with this code in p_column
-- (shop_code or customer_code, named by the procedures below, never by a
-- caller). Publishes 1 when older ones exist, else 0.
CREATE OR REPLACE FUNCTION change_history_page(p_column text, p_code integer, p_count integer)
RETURNS SETOF change_history_read
LANGUAGE plpgsql AS $$
DECLARE
    v_found integer;
    v_older boolean;
BEGIN
    RETURN QUERY EXECUTE format(
        'SELECT * FROM change_history_read r WHERE r.%I = $1 ORDER BY r.change_code DESC LIMIT $2',
        p_column) USING p_code, greatest(p_count, 0);
    GET DIAGNOSTICS v_found = ROW_COUNT;
    EXECUTE format('SELECT $3 = $2 AND EXISTS (SELECT 1 FROM change_history h '
                   'WHERE h.%I = $1 OFFSET $2)', p_column)
        INTO v_older USING p_code, p_count, v_found;
    PERFORM set_config('tolvane.return_value', v_older::integer::text, false);
END $$;

-- A shop's changes: the shop, its power links, menu groups and items,
-- balance and register of bad customers.
CREATE OR REPLACE FUNCTION bp_SelectShopChangeHistory(p_shop_code integer, p_count integer)
RETURNS SETOF change_history_read
LANGUAGE sql AS $$
    SELECT console_require('shops');
    SELECT * FROM change_history_page('shop_code', p_shop_code, p_count);
$$;

-- A customer's changes: the customer, their points and their registrations
-- as a bad customer.
CREATE OR REPLACE FUNCTION bp_SelectCustomerChangeHistory(p_customer_code integer,
                                                          p_count integer)
RETURNS SETOF change_history_read
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM console_require('customers');
    RETURN QUERY SELECT * FROM change_history_page('customer_code', p_customer_code, p_count);
    PERFORM console_record_access('조회', ARRAY[p_customer_code], 1,
                                  'bp_SelectCustomerChangeHistory');
END $$;
