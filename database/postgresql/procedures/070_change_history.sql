-- Who changed what (change_history), newest first: the time, the operator
-- (empty when the session named none) with the database login, the table,
-- the row's code, the action, and the values before and after as JSON
-- objects (empty where there are none).

-- Changes to a shop, its power links, menu groups and items, balance and
-- register of bad customers.
CREATE OR REPLACE FUNCTION bp_SelectShopChangeHistory(p_shop_code integer)
RETURNS TABLE (changed_at timestamp(0), operator_id text, database_user text, table_name text,
               row_code integer, action text, before_values text, after_values text)
LANGUAGE sql STABLE AS $$
    SELECT h.changed_at, coalesce(h.operator_id, ''), h.database_user, h.table_name, h.row_code,
           h.action, coalesce(h.before_values::text, ''), coalesce(h.after_values::text, '')
      FROM change_history h
     WHERE h.shop_code = p_shop_code
     ORDER BY h.change_code DESC;
$$;

-- Changes to a customer, their points and their registrations as a bad
-- customer.
CREATE OR REPLACE FUNCTION bp_SelectCustomerChangeHistory(p_customer_code integer)
RETURNS TABLE (changed_at timestamp(0), operator_id text, database_user text, table_name text,
               row_code integer, action text, before_values text, after_values text)
LANGUAGE sql STABLE AS $$
    SELECT h.changed_at, coalesce(h.operator_id, ''), h.database_user, h.table_name, h.row_code,
           h.action, coalesce(h.before_values::text, ''), coalesce(h.after_values::text, '')
      FROM change_history h
     WHERE h.customer_code = p_customer_code
     ORDER BY h.change_code DESC;
$$;
