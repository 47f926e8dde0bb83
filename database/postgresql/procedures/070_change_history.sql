-- Who changed what (change_history), newest first: the time, the operator
-- (empty when the session named none) with the database login, the table,
-- the row's code, the action, and the values before and after as JSON
-- objects (empty where there are none). The columns the lookups choose and
-- order by come last: the console reads the first eight.
CREATE OR REPLACE VIEW change_history_read AS
    SELECT h.changed_at, coalesce(h.operator_id, '') AS operator_id, h.database_user,
           h.table_name, h.row_code, h.action,
           coalesce(h.before_values::text, '') AS before_values,
           coalesce(h.after_values::text, '') AS after_values,
           h.change_code, h.shop_code, h.customer_code
      FROM change_history h;

-- Changes to a shop, its power links, menu groups and items, balance and
-- register of bad customers.
CREATE OR REPLACE FUNCTION bp_SelectShopChangeHistory(p_shop_code integer)
RETURNS SETOF change_history_read
LANGUAGE sql STABLE AS $$
    SELECT * FROM change_history_read r
     WHERE r.shop_code = p_shop_code ORDER BY r.change_code DESC;
$$;

-- Changes to a customer, their points and their registrations as a bad
-- customer.
CREATE OR REPLACE FUNCTION bp_SelectCustomerChangeHistory(p_customer_code integer)
RETURNS SETOF change_history_read
LANGUAGE sql STABLE AS $$
    SELECT * FROM change_history_read r
     WHERE r.customer_code = p_customer_code ORDER BY r.change_code DESC;
$$;
