-- Customers, points and shop balances, calls, and the bad-customer
-- registers. Histories come newest first. A deleted shop's histories and
-- register stay in the database but are found only through its customers'
-- call histories (and the statistics): the shop's own dialogs treat it as
-- unknown.

-- Every customer with the number of calls recorded for them. Every
-- procedure that returns or changes customers' data leaves an access record
-- (080_access_log.sql): a list one with its count, a customer's screen one
-- with the customer's code.
CREATE OR REPLACE FUNCTION bp_SelectCustomer()
RETURNS TABLE (customer_code integer, customer_name text, mobile text, use_count integer,
               call_count integer, point_balance integer, registered_at timestamp(0),
               last_used_at timestamp(0), address text, memo text, email text)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    v_found integer;
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT c.customer_code, c.customer_name, c.mobile, c.use_count,
               coalesce(n.calls, 0)::integer, c.point_balance,
               console_time(c.registered_moment, c.registered_at, v_zone),
               console_time(c.last_used_moment, c.last_used_at, v_zone),
               c.address, c.memo, c.email
          FROM customers c
          LEFT JOIN (SELECT k.customer_code, count(*) AS calls FROM calls k
                      GROUP BY k.customer_code) n ON n.customer_code = c.customer_code
         ORDER BY c.customer_code;
    GET DIAGNOSTICS v_found = ROW_COUNT;
    PERFORM console_record_access('조회', NULL, v_found, 'bp_SelectCustomer');
END $$;

-- A customer's point movements, newest first: after the amount, balance,
-- memo and time, the movement's code, the code of the movement it corrects
-- (0: none) and 1 when a correction names it. Publishes the current point
-- balance (0 for an unknown customer), with or without movements.
DROP FUNCTION IF EXISTS bp_SelectCustomerCashList(integer);
CREATE FUNCTION bp_SelectCustomerCashList(p_customer_code integer)
RETURNS TABLE (amount integer, balance integer, memo text, moved_at timestamp(0),
               movement_code integer, corrects integer, corrected integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT m.amount, m.balance, m.memo, console_time(m.moved_moment, m.moved_at, v_zone),
               m.movement_code,
               coalesce(m.corrects, 0),
               EXISTS (SELECT 1 FROM point_movements c WHERE c.corrects = m.movement_code)::integer
          FROM point_movements m
         WHERE m.customer_code = p_customer_code
         ORDER BY m.movement_code DESC;
    PERFORM console_record_access('조회', ARRAY[p_customer_code], 1, 'bp_SelectCustomerCashList');
    PERFORM set_config('tolvane.return_value',
                       coalesce((SELECT c.point_balance FROM customers c
                                  WHERE c.customer_code = p_customer_code), 0)::text,
                       false);
END $$;

-- A shop's balance movements, newest first, with the same columns as a
-- customer's. Publishes the shop's current balance (0 for an unknown or
-- deleted shop), with or without movements.
DROP FUNCTION IF EXISTS bp_SelectCashList(integer);
CREATE FUNCTION bp_SelectCashList(p_shop_code integer)
RETURNS TABLE (amount integer, balance integer, memo text, moved_at timestamp(0),
               movement_code integer, corrects integer, corrected integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_zone text;
BEGIN
    PERFORM console_require();
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT m.amount, m.balance, m.memo, console_time(m.moved_moment, m.moved_at, v_zone),
               m.movement_code,
               coalesce(m.corrects, 0),
               EXISTS (SELECT 1 FROM cash_movements c WHERE c.corrects = m.movement_code)::integer
          FROM cash_movements m JOIN shops s USING (shop_code)
         WHERE m.shop_code = p_shop_code AND s.deleted_at IS NULL
         ORDER BY m.movement_code DESC;
    PERFORM set_config('tolvane.return_value',
                       coalesce((SELECT s.cash_balance FROM shops s
                                  WHERE s.shop_code = p_shop_code
                                    AND s.deleted_at IS NULL), 0)::text,
                       false);
END $$;

-- Adds an amount (any whole number but 0, negative ones included) to a
-- customer's points and records the movement with the new balance. The
-- customer's row stays locked until the movement is in, so two operators
-- crediting at once each add to the other's balance. Returns the movement's
-- code; 0 for an amount of 0 (refused before any lock), an unknown customer
-- or a balance beyond the integer range.
CREATE OR REPLACE FUNCTION bp_SetCustomerCash(p_customer_code integer, p_amount integer,
                                              p_memo text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_balance bigint;
    code integer;
BEGIN
    PERFORM console_require('money');
    PERFORM console_check_length(p_memo, 500, '메모');
    IF coalesce(p_amount, 0) = 0 THEN
        RETURN 0;
    END IF;
    SELECT c.point_balance::bigint + p_amount INTO v_balance
      FROM customers c
     WHERE c.customer_code = p_customer_code
       FOR UPDATE;
    IF v_balance IS NULL OR v_balance NOT BETWEEN -2147483648 AND 2147483647 THEN
        RETURN 0;
    END IF;
    UPDATE customers c SET point_balance = v_balance WHERE c.customer_code = p_customer_code;
    INSERT INTO point_movements (customer_code, amount, balance, memo)
    VALUES (p_customer_code, p_amount, v_balance, coalesce(p_memo, ''))
    RETURNING movement_code INTO code;
    PERFORM console_record_access('변경', ARRAY[p_customer_code], 1,
                                  format('bp_SetCustomerCash %s', p_amount));
    RETURN code;
END $$;

-- The same for a shop's prepaid balance; 0 for a deleted shop too.
CREATE OR REPLACE FUNCTION bp_SetCompanyCash(p_shop_code integer, p_amount integer,
                                             p_memo text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_balance bigint;
    code integer;
BEGIN
    PERFORM console_require('money');
    PERFORM console_check_length(p_memo, 500, '메모');
    IF coalesce(p_amount, 0) = 0 THEN
        RETURN 0;
    END IF;
    SELECT s.cash_balance::bigint + p_amount INTO v_balance
      FROM shops s
     WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL
       FOR UPDATE;
    IF v_balance IS NULL OR v_balance NOT BETWEEN -2147483648 AND 2147483647 THEN
        RETURN 0;
    END IF;
    UPDATE shops s SET cash_balance = v_balance WHERE s.shop_code = p_shop_code;
    INSERT INTO cash_movements (shop_code, amount, balance, memo)
    VALUES (p_shop_code, p_amount, v_balance, coalesce(p_memo, ''))
    RETURNING movement_code INTO code;
    RETURN code;
END $$;

-- Corrects a movement of a customer's points (bp_CorrectCustomerCash) or of
-- a shop's balance (bp_CorrectCompanyCash): a movement of the opposite
-- amount that names it, with the reason as its memo, the balance moved as
-- by a credit. Returns the new movement's code; 0 when there is no such
-- movement (or its shop was deleted) or the balance would leave the integer
-- range, -1 when it was corrected already (also a moment ago, on another
-- console), -2 without a reason, -3 for a movement that is a correction
-- itself.
CREATE OR REPLACE FUNCTION bp_CorrectCustomerCash(p_movement_code integer, p_reason text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_movement point_movements;
    v_balance bigint;
    code integer;
BEGIN
    PERFORM console_require('money');
    PERFORM console_check_length(p_reason, 500, '사유');
    IF NOT coalesce(has_text(p_reason), false) THEN
        RETURN -2;
    END IF;
    SELECT m.* INTO v_movement FROM point_movements m WHERE m.movement_code = p_movement_code;
    IF v_movement.movement_code IS NULL THEN
        RETURN 0;
    ELSIF v_movement.corrects IS NOT NULL THEN
        RETURN -3;
    END IF;
    SELECT c.point_balance::bigint - v_movement.amount INTO v_balance
      FROM customers c WHERE c.customer_code = v_movement.customer_code
       FOR UPDATE;
    IF EXISTS (SELECT 1 FROM point_movements m WHERE m.corrects = p_movement_code) THEN
        RETURN -1;
    END IF;
    IF v_balance IS NULL OR v_balance NOT BETWEEN -2147483648 AND 2147483647 THEN
        RETURN 0;
    END IF;
    UPDATE customers c SET point_balance = v_balance
     WHERE c.customer_code = v_movement.customer_code;
    INSERT INTO point_movements (customer_code, amount, balance, memo, corrects)
    VALUES (v_movement.customer_code, -v_movement.amount, v_balance, btrim(p_reason),
            p_movement_code)
    RETURNING movement_code INTO code;
    PERFORM console_record_access('변경', ARRAY[v_movement.customer_code], 1,
                                  format('bp_CorrectCustomerCash %s', p_movement_code));
    RETURN code;
EXCEPTION
    WHEN unique_violation THEN
        RETURN -1;
END $$;

CREATE OR REPLACE FUNCTION bp_CorrectCompanyCash(p_movement_code integer, p_reason text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_movement cash_movements;
    v_balance bigint;
    code integer;
BEGIN
    PERFORM console_require('money');
    PERFORM console_check_length(p_reason, 500, '사유');
    IF NOT coalesce(has_text(p_reason), false) THEN
        RETURN -2;
    END IF;
    SELECT m.* INTO v_movement FROM cash_movements m WHERE m.movement_code = p_movement_code;
    IF v_movement.movement_code IS NULL THEN
        RETURN 0;
    ELSIF v_movement.corrects IS NOT NULL THEN
        RETURN -3;
    END IF;
    SELECT s.cash_balance::bigint - v_movement.amount INTO v_balance
      FROM shops s WHERE s.shop_code = v_movement.shop_code AND s.deleted_at IS NULL
       FOR UPDATE;
    IF EXISTS (SELECT 1 FROM cash_movements m WHERE m.corrects = p_movement_code) THEN
        RETURN -1;
    END IF;
    IF v_balance IS NULL OR v_balance NOT BETWEEN -2147483648 AND 2147483647 THEN
        RETURN 0;
    END IF;
    UPDATE shops s SET cash_balance = v_balance WHERE s.shop_code = v_movement.shop_code;
    INSERT INTO cash_movements (shop_code, amount, balance, memo, corrects)
    VALUES (v_movement.shop_code, -v_movement.amount, v_balance, btrim(p_reason),
            p_movement_code)
    RETURNING movement_code INTO code;
    RETURN code;
EXCEPTION
    WHEN unique_violation THEN
        RETURN -1;
END $$;

-- The calls to a live shop, newest first, with the caller's current name.
-- The access record counts the callers.
CREATE OR REPLACE FUNCTION bp_SelectCallList(p_shop_code integer)
RETURNS TABLE (customer_code integer, customer_name text, customer_phone text,
               shop_phone text, called_at timestamp(0))
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT k.customer_code, c.customer_name, k.customer_phone, k.shop_phone,
               console_time(k.called_moment, k.called_at, v_zone)
          FROM calls k JOIN customers c ON c.customer_code = k.customer_code
          JOIN shops s ON s.shop_code = k.shop_code AND s.deleted_at IS NULL
         WHERE k.shop_code = p_shop_code
         ORDER BY k.called_at DESC, k.call_code DESC;
    PERFORM console_record_access(
        '조회', NULL,
        (SELECT count(DISTINCT k.customer_code)::integer FROM calls k
          WHERE k.shop_code = p_shop_code
            AND EXISTS (SELECT 1 FROM shops s WHERE s.shop_code = p_shop_code
                                                 AND s.deleted_at IS NULL)),
        format('bp_SelectCallList shop %s', p_shop_code));
END $$;

-- A customer's calls, newest first, with the shop's code and current name;
-- calls to a shop deleted since are the customer's history too.
CREATE OR REPLACE FUNCTION bp_SelectCustomerCallList(p_customer_code integer)
RETURNS TABLE (shop_code integer, shop_name text, customer_phone text, shop_phone text,
               called_at timestamp(0))
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT k.shop_code, s.shop_name, k.customer_phone, k.shop_phone,
               console_time(k.called_moment, k.called_at, v_zone)
          FROM calls k JOIN shops s ON s.shop_code = k.shop_code
         WHERE k.customer_code = p_customer_code
         ORDER BY k.called_at DESC, k.call_code DESC;
    PERFORM console_record_access('조회', ARRAY[p_customer_code], 1, 'bp_SelectCustomerCallList');
END $$;

-- Customers whose phone number (p_kind 0) or name (p_kind 1) contains the
-- keyword, taken literally. Dashes and blanks count in neither the stored
-- numbers nor a phone keyword, so 1234-5678 finds 010-1234-5678. A keyword
-- shorter than two characters (for a number, once dashes and blanks are
-- gone) finds no one rather than the whole customer base. Publishes the number of
-- customers found.
CREATE OR REPLACE FUNCTION bp_FindCustomer(p_kind integer, p_keyword text)
RETURNS TABLE (customer_code integer, customer_name text, mobile text, memo text,
               registered_at timestamp(0))
LANGUAGE plpgsql AS $$
DECLARE
    v_digits text;
    found_count integer := 0;
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    -- No name or number is that long: such a keyword finds no one.
    IF length(p_keyword) > 100 THEN
        p_kind := -1;
    END IF;
    v_digits := translate(coalesce(p_keyword, ''), '- ', '');
    IF p_kind = 0 AND length(v_digits) >= 2 THEN
        RETURN QUERY
            SELECT c.customer_code, c.customer_name, c.mobile, c.memo,
                   console_time(c.registered_moment, c.registered_at, v_zone)
              FROM customers c
             WHERE strpos(translate(c.mobile, '- ', ''), v_digits) > 0
             ORDER BY c.customer_name, c.customer_code;
        GET DIAGNOSTICS found_count = ROW_COUNT;
    ELSIF p_kind = 1 AND length(coalesce(p_keyword, '')) >= 2 THEN
        RETURN QUERY
            SELECT c.customer_code, c.customer_name, c.mobile, c.memo,
                   console_time(c.registered_moment, c.registered_at, v_zone)
              FROM customers c
             WHERE strpos(c.customer_name, p_keyword) > 0
             ORDER BY c.customer_name, c.customer_code;
        GET DIAGNOSTICS found_count = ROW_COUNT;
    END IF;
    PERFORM console_record_access('조회', NULL, found_count,
                                  format('bp_FindCustomer %s: %s',
                                         CASE p_kind WHEN 0 THEN 'phone' ELSE 'name' END,
                                         left(coalesce(p_keyword, ''), 100)));
    PERFORM set_config('tolvane.return_value', found_count::text, false);
END $$;

-- A live shop's registered (not released) bad customers, latest
-- registration first. Publishes their number.
CREATE OR REPLACE FUNCTION bp_SelectBadCustomer(p_shop_code integer)
RETURNS TABLE (customer_code integer, customer_name text, mobile text, reason text,
               registered_at timestamp(0))
LANGUAGE plpgsql AS $$
DECLARE
    found_count integer;
    v_zone text;
BEGIN
    PERFORM console_require('customers');
    v_zone := wall_clock_time_zone();
    RETURN QUERY
        SELECT b.customer_code, c.customer_name, c.mobile, b.reason,
               console_time(b.registered_moment, b.registered_at, v_zone)
          FROM bad_customers b JOIN customers c ON c.customer_code = b.customer_code
          JOIN shops s ON s.shop_code = b.shop_code AND s.deleted_at IS NULL
         WHERE b.shop_code = p_shop_code AND b.released_at IS NULL
         ORDER BY b.registered_at DESC, b.registration_code DESC;
    GET DIAGNOSTICS found_count = ROW_COUNT;
    PERFORM console_record_access('조회', NULL, found_count,
                                  format('bp_SelectBadCustomer shop %s', p_shop_code));
    PERFORM set_config('tolvane.return_value', found_count::text, false);
END $$;

-- Registers a customer as a bad customer of a shop. Returns the
-- registration's code; -1 when the customer is registered there already
-- (also when another operator registered them a moment earlier); 0 for an
-- unknown or deleted shop, or an unknown customer.
CREATE OR REPLACE FUNCTION bp_RegBadCustomer(p_shop_code integer, p_customer_code integer,
                                             p_reason text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
BEGIN
    PERFORM console_require('customers');
    PERFORM console_check_length(p_reason, 500, '사유');
    IF NOT EXISTS (SELECT 1 FROM shops s
                    WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL)
       OR NOT EXISTS (SELECT 1 FROM customers c WHERE c.customer_code = p_customer_code) THEN
        RETURN 0;
    END IF;
    INSERT INTO bad_customers (shop_code, customer_code, reason)
    VALUES (p_shop_code, p_customer_code, coalesce(p_reason, ''))
    RETURNING registration_code INTO code;
    PERFORM console_record_access('입력', ARRAY[p_customer_code], 1,
                                  format('bp_RegBadCustomer shop %s', p_shop_code));
    RETURN code;
EXCEPTION
    WHEN unique_violation THEN
        RETURN -1;
END $$;

-- Releases a customer from a shop's register. Returns 1; 0 when every
-- registration of the customer at the shop is released already; -1 when the
-- customer was never registered there, or the shop was deleted.
CREATE OR REPLACE FUNCTION bp_CancelBadCustomer(p_shop_code integer, p_customer_code integer)
RETURNS integer
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM console_require('customers');
    IF NOT EXISTS (SELECT 1 FROM shops s
                    WHERE s.shop_code = p_shop_code AND s.deleted_at IS NULL) THEN
        RETURN -1;
    END IF;
    UPDATE bad_customers b SET released_at = wall_clock_now()
     WHERE b.shop_code = p_shop_code AND b.customer_code = p_customer_code
       AND b.released_at IS NULL;
    IF FOUND THEN
        PERFORM console_record_access('변경', ARRAY[p_customer_code], 1,
                                      format('bp_CancelBadCustomer shop %s', p_shop_code));
        RETURN 1;
    END IF;
    RETURN CASE WHEN EXISTS (SELECT 1 FROM bad_customers b
                              WHERE b.shop_code = p_shop_code
                                AND b.customer_code = p_customer_code)
                THEN 0 ELSE -1 END;
END $$;
