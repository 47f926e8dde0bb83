-- Who changed what: every change of the rows operators keep (shops, power
-- links, menu groups and items, advertisements, customers, point and balance
-- movements, bad-customer registrations and releases, deletions included) is
-- written by a trigger into change_history, in the same transaction as the
-- change itself. A change that is rolled back leaves no record.
--
-- The console names its operator in the session setting tolvane.operator
-- after the login, and again after every reconnection. A change made before
-- any login, or by a peer that never names anyone (the ordering service, a
-- script), is recorded all the same, with no operator and with the database
-- login it came through.
--
-- The records are kept as written: rows of change_history are never changed
-- or removed, by any procedure or statement; only their owner's DDL could.

CREATE TABLE change_history (
    change_code   bigserial PRIMARY KEY,
    changed_at    timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    operator_id   text,                          -- NULL: the session named no operator
    database_user text NOT NULL DEFAULT session_user,
    table_name    text NOT NULL,
    row_code      integer NOT NULL,              -- the changed row's code in its table
    action        text NOT NULL
                  CONSTRAINT change_history_action_known
                  CHECK (action IN ('insert', 'update', 'delete')),
    -- The shop and the customer the row belongs to, where it has them: the
    -- lookups of a shop's and a customer's history.
    shop_code     integer,
    customer_code integer,
    -- The row's columns before and after: the whole row for an insert
    -- (after) and a deletion (before), only the changed columns for an
    -- update.
    before_values jsonb,
    after_values  jsonb
);
CREATE INDEX change_history_shop ON change_history (shop_code, change_code)
    WHERE shop_code IS NOT NULL;
CREATE INDEX change_history_customer ON change_history (customer_code, change_code)
    WHERE customer_code IS NOT NULL;

-- The trigger of every recorded table. TG_ARGV[0] names the table's code
-- column; the further arguments name columns whose change alone is no
-- operator's change (a time stamp, a balance that its movement records, the
-- ordering service's counters): an update of nothing else is not recorded.
CREATE FUNCTION change_history_record()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_ignored text[] := TG_ARGV[1:];
    v_row jsonb;
    v_before jsonb;
    v_after jsonb;
    v_operator text := nullif(current_setting('tolvane.operator', true), '');
BEGIN
    IF TG_OP = 'INSERT' THEN
        v_after := to_jsonb(NEW);
        v_row := v_after;
    ELSIF TG_OP = 'DELETE' THEN
        v_before := to_jsonb(OLD);
        v_row := v_before;
    ELSE
        v_row := to_jsonb(NEW);
        v_before := to_jsonb(OLD);
        SELECT jsonb_object_agg(o.key, o.value), jsonb_object_agg(o.key, v_row -> o.key)
          INTO v_before, v_after
          FROM jsonb_each(v_before) o
         WHERE o.value IS DISTINCT FROM v_row -> o.key
           AND o.key <> ALL (v_ignored);
        IF v_before IS NULL THEN
            RETURN NULL;
        END IF;
    END IF;
    INSERT INTO change_history (operator_id, table_name, row_code, action, shop_code,
                                customer_code, before_values, after_values)
    VALUES (v_operator, TG_TABLE_NAME, (v_row ->> TG_ARGV[0])::integer, lower(TG_OP),
            (v_row ->> 'shop_code')::integer, (v_row ->> 'customer_code')::integer,
            v_before, v_after);
    RETURN NULL;
END $$;

CREATE TRIGGER shops_change_history AFTER INSERT OR UPDATE OR DELETE ON shops
    FOR EACH ROW EXECUTE FUNCTION change_history_record('shop_code', 'updated_at', 'cash_balance');
CREATE TRIGGER power_links_change_history AFTER INSERT OR UPDATE OR DELETE ON power_links
    FOR EACH ROW EXECUTE FUNCTION change_history_record('power_link_code');
CREATE TRIGGER menu_groups_change_history AFTER INSERT OR UPDATE OR DELETE ON menu_groups
    FOR EACH ROW EXECUTE FUNCTION change_history_record('group_code');
CREATE TRIGGER menus_change_history AFTER INSERT OR UPDATE OR DELETE ON menus
    FOR EACH ROW EXECUTE FUNCTION change_history_record('menu_code');
CREATE TRIGGER events_change_history AFTER INSERT OR UPDATE OR DELETE ON events
    FOR EACH ROW EXECUTE FUNCTION change_history_record('event_code');
CREATE TRIGGER customers_change_history AFTER INSERT OR UPDATE OR DELETE ON customers
    FOR EACH ROW EXECUTE FUNCTION change_history_record('customer_code', 'point_balance',
                                                        'use_count', 'last_used_at');
CREATE TRIGGER point_movements_change_history AFTER INSERT OR UPDATE OR DELETE ON point_movements
    FOR EACH ROW EXECUTE FUNCTION change_history_record('movement_code');
CREATE TRIGGER cash_movements_change_history AFTER INSERT OR UPDATE OR DELETE ON cash_movements
    FOR EACH ROW EXECUTE FUNCTION change_history_record('movement_code');
CREATE TRIGGER bad_customers_change_history AFTER INSERT OR UPDATE OR DELETE ON bad_customers
    FOR EACH ROW EXECUTE FUNCTION change_history_record('registration_code');

CREATE FUNCTION change_history_kept()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'the change history is kept as written: its rows are neither changed nor removed'
        USING ERRCODE = 'insufficient_privilege';
END $$;

CREATE TRIGGER change_history_rows_kept BEFORE UPDATE OR DELETE ON change_history
    FOR EACH ROW EXECUTE FUNCTION change_history_kept();
CREATE TRIGGER change_history_kept_whole BEFORE TRUNCATE ON change_history
    FOR EACH STATEMENT EXECUTE FUNCTION change_history_kept();
