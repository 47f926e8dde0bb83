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

CREATE OR REPLACE FUNCTION bp_GetVersion()
RETURNS TABLE (version smallint, server_time timestamp(0))
LANGUAGE sql STABLE AS $$
    SELECT (SELECT value::smallint FROM console_settings WHERE key = 'required_version'),
           localtimestamp(0);
$$;
