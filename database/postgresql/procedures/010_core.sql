-- Categories and version (the logins are in 005_logins.sql). Procedures that return a value and rows
-- publish the value with set_config('tolvane.return_value', …, false); the
-- console reads it after the rows.

-- Every procedure whose name begins with bp_ runs with its owner's rights,
-- and is the only thing the consoles' role may run (990_rights.sql).

CREATE OR REPLACE FUNCTION bp_InitCategory()
RETURNS TABLE (code smallint, name text)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT c.code, c.name FROM categories c ORDER BY c.display_order, c.code;
$$;

-- A business time as the consoles are given it: its moment, or for a row
-- written before the moments were kept its wall-clock time read in the zone
-- it was written in (p_zone, wall_clock_time_zone()); in the session's zone,
-- which a console sets to its own when it connects, to the second.
CREATE OR REPLACE FUNCTION console_time(p_moment timestamptz, p_wall timestamp, p_zone text)
RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT date_trunc('second', coalesce(p_moment, p_wall AT TIME ZONE p_zone))::timestamp(0);
$$;

-- The required console version and the server's clock in the session's zone
-- (the console's own once it has set it): the time a console sets its clock to.
CREATE OR REPLACE FUNCTION bp_GetVersion()
RETURNS TABLE (version smallint, server_time timestamp(0))
LANGUAGE sql STABLE AS $$
    SELECT (SELECT value::smallint FROM console_settings WHERE key = 'required_version'),
           localtimestamp(0);
$$;
