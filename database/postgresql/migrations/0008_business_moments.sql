-- The business times as moments. Balance and points movements, calls,
-- bad-customer registrations and releases, payments and the customers'
-- registrations and last uses were kept as the writing session's wall-clock
-- time (timestamp(0)), which says nothing of the zone it was read in: a
-- console whose session is in another zone than the server's, or a server
-- moved to UTC, showed them hours away from the change history's moments.
--
-- Each gets a timestamptz column beside it, the moment, filled by the
-- server's clock from now on. The wall-clock columns stay and are written as
-- before, in the service's zone (console_settings 'wall_clock_time_zone',
-- the server's zone at this upgrade), whatever the writing session's zone:
-- the ordering service and the statistics count the service's days from
-- them. The rows written before keep their wall-clock time and no moment;
-- they are read in that zone. Nothing here rewrites a table or its rows.

-- The zone the wall-clock columns are written and read in: the zone the
-- server gave the sessions that wrote them, as this upgrade's session has it.
INSERT INTO console_settings (key, value)
VALUES ('wall_clock_time_zone', current_setting('TimeZone'))
ON CONFLICT (key) DO NOTHING;

CREATE FUNCTION wall_clock_time_zone()
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT s.value FROM console_settings s WHERE s.key = 'wall_clock_time_zone'),
                    current_setting('TimeZone'));
$$;

-- Now, as the service's wall clock: the wall-clock columns' default.
CREATE FUNCTION wall_clock_now()
RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT (now() AT TIME ZONE wall_clock_time_zone())::timestamp(0);
$$;

-- The moment beside a wall-clock time, kept in step with it. A writer that
-- names the wall-clock time (the ordering service's own time of an order, a
-- row loaded from elsewhere) and not the moment gets the moment of that
-- wall-clock time in the service's zone; one that leaves both to their
-- defaults keeps the server's clock to the microsecond. TG_ARGV pairs the
-- columns: wall, moment, wall, moment, …
CREATE FUNCTION business_moments_follow()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_new jsonb := to_jsonb(NEW);
    v_old jsonb := CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) END;
    v_zone text;
    v_wall timestamp;
    v_moment timestamptz;
    v_set jsonb := '{}';
BEGIN
    FOR i IN 0 .. TG_NARGS / 2 - 1 LOOP
        CONTINUE WHEN TG_OP = 'UPDATE'
                      AND (v_new -> TG_ARGV[2 * i] IS NOT DISTINCT FROM v_old -> TG_ARGV[2 * i]
                           OR v_new -> TG_ARGV[2 * i + 1]
                              IS DISTINCT FROM v_old -> TG_ARGV[2 * i + 1]);
        v_wall := (v_new ->> TG_ARGV[2 * i])::timestamp;
        v_moment := CASE WHEN TG_OP = 'INSERT' THEN (v_new ->> TG_ARGV[2 * i + 1])::timestamptz
                         ELSE now() END;
        v_zone := coalesce(v_zone, wall_clock_time_zone());
        IF v_wall IS NULL THEN
            v_moment := NULL;
        ELSIF v_moment IS NULL
              OR abs(extract(epoch FROM (v_moment AT TIME ZONE v_zone) - v_wall)) >= 1 THEN
            v_moment := v_wall AT TIME ZONE v_zone;
        END IF;
        v_set := v_set || jsonb_build_object(TG_ARGV[2 * i + 1], v_moment);
    END LOOP;
    IF v_set = '{}' THEN
        RETURN NEW;
    END IF;
    RETURN jsonb_populate_record(NEW, v_set);
END $$;

-- Added without a default first, so that the rows already there have none
-- (a default given with the column would be theirs too).
ALTER TABLE point_movements ADD COLUMN moved_moment timestamptz;
ALTER TABLE point_movements ALTER COLUMN moved_moment SET DEFAULT now();
ALTER TABLE point_movements ALTER COLUMN moved_at SET DEFAULT wall_clock_now();
CREATE TRIGGER point_movements_moments BEFORE INSERT OR UPDATE ON point_movements
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('moved_at', 'moved_moment');

ALTER TABLE cash_movements ADD COLUMN moved_moment timestamptz;
ALTER TABLE cash_movements ALTER COLUMN moved_moment SET DEFAULT now();
ALTER TABLE cash_movements ALTER COLUMN moved_at SET DEFAULT wall_clock_now();
CREATE TRIGGER cash_movements_moments BEFORE INSERT OR UPDATE ON cash_movements
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('moved_at', 'moved_moment');

ALTER TABLE calls ADD COLUMN called_moment timestamptz;
ALTER TABLE calls ALTER COLUMN called_moment SET DEFAULT now();
ALTER TABLE calls ALTER COLUMN called_at SET DEFAULT wall_clock_now();
CREATE TRIGGER calls_moments BEFORE INSERT OR UPDATE ON calls
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('called_at', 'called_moment');

ALTER TABLE payments ADD COLUMN paid_moment timestamptz;
ALTER TABLE payments ALTER COLUMN paid_moment SET DEFAULT now();
ALTER TABLE payments ALTER COLUMN paid_at SET DEFAULT wall_clock_now();
CREATE TRIGGER payments_moments BEFORE INSERT OR UPDATE ON payments
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('paid_at', 'paid_moment');

-- A release is an update: its moment follows the wall-clock time set.
ALTER TABLE bad_customers ADD COLUMN registered_moment timestamptz;
ALTER TABLE bad_customers ADD COLUMN released_moment timestamptz;
ALTER TABLE bad_customers ALTER COLUMN registered_moment SET DEFAULT now();
ALTER TABLE bad_customers ALTER COLUMN registered_at SET DEFAULT wall_clock_now();
CREATE TRIGGER bad_customers_moments BEFORE INSERT OR UPDATE ON bad_customers
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('registered_at', 'registered_moment',
                                                          'released_at', 'released_moment');

-- The ordering service sets last_used_at with each order.
ALTER TABLE customers ADD COLUMN registered_moment timestamptz;
ALTER TABLE customers ADD COLUMN last_used_moment timestamptz;
ALTER TABLE customers ALTER COLUMN registered_moment SET DEFAULT now();
ALTER TABLE customers ALTER COLUMN registered_at SET DEFAULT wall_clock_now();
CREATE TRIGGER customers_moments BEFORE INSERT OR UPDATE ON customers
    FOR EACH ROW EXECUTE FUNCTION business_moments_follow('registered_at', 'registered_moment',
                                                          'last_used_at', 'last_used_moment');
-- A last use's moment is no operator's change, as its wall-clock time is not.
DROP TRIGGER customers_change_history ON customers;
CREATE TRIGGER customers_change_history AFTER INSERT OR UPDATE OR DELETE ON customers
    FOR EACH ROW EXECUTE FUNCTION change_history_record('customer_code', 'point_balance',
                                                        'use_count', 'last_used_at',
                                                        'last_used_moment');

-- A shop's own stamps are no business times the console shows, but they are
-- wall-clock times too: written in the service's zone, whoever writes.
ALTER TABLE shops ALTER COLUMN registered_at SET DEFAULT wall_clock_now();
ALTER TABLE shops ALTER COLUMN updated_at SET DEFAULT wall_clock_now();
