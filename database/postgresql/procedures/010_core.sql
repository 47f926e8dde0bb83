-- Login, categories and version. Procedures that return a value and rows
-- publish the value with set_config('tolvane.return_value', …, false); the
-- console reads it after the rows.

CREATE OR REPLACE FUNCTION bp_Login(p_id text, p_password text)
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (
        SELECT 1 FROM operators
         WHERE operator_id = p_id
           AND password_hash = crypt(p_password, password_hash))
    THEN 1 ELSE 0 END;
$$;

CREATE OR REPLACE FUNCTION bp_InitCategory()
RETURNS TABLE (code smallint, name text)
LANGUAGE sql STABLE AS $$
    SELECT c.code, c.name FROM categories c ORDER BY c.display_order, c.code;
$$;

CREATE OR REPLACE FUNCTION bp_GetVersion()
RETURNS TABLE (version smallint, server_time timestamp(0))
LANGUAGE sql STABLE AS $$
    SELECT (SELECT value::smallint FROM console_settings WHERE key = 'required_version'),
           localtimestamp(0);
$$;
