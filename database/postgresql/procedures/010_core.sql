-- Login, categories and version. Procedures that return a value and rows
-- publish the value with set_config('tolvane.return_value', …, false); the
-- console reads it after the rows.

-- Every procedure whose name begins with bp_ runs with its owner's rights,
-- and is the only thing the consoles' role may run (990_rights.sql).

-- Checks an operator's password and, when it fits, binds the operator to
-- this connection: the changes made on it are recorded under them, and a
-- console's connection changes nothing before that. A refused login unbinds
-- the connection. An unknown or disabled identifier costs what a wrong
-- password costs, so that the time of the answer does not tell which
-- identifiers exist. Returns 1 or 0.
CREATE OR REPLACE FUNCTION bp_Login(p_id text, p_password text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_hash text;
    v_disabled timestamptz;
    v_accepted boolean;
BEGIN
    SELECT o.password_hash, o.disabled_at INTO v_hash, v_disabled
      FROM operators o WHERE o.operator_id = p_id;
    IF v_hash IS NULL THEN
        -- The costliest hash there is stands in for the missing one.
        PERFORM crypt(coalesce(p_password, ''),
                      coalesce((SELECT o.password_hash FROM operators o
                                 ORDER BY substr(o.password_hash, 1, 7) DESC LIMIT 1),
                               gen_salt('bf', 12)));
        v_accepted := false;
    ELSE
        v_accepted := crypt(coalesce(p_password, ''), v_hash) = v_hash AND v_disabled IS NULL;
    END IF;
    PERFORM console_bind_operator(CASE WHEN v_accepted THEN p_id END);
    RETURN v_accepted::integer;
END $$;

-- Binds an operator to this connection (NULL: none): a new secret for the
-- connection, its hash under the connection's server process.
CREATE OR REPLACE FUNCTION console_bind_operator(p_id text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_secret text;
BEGIN
    IF p_id IS NULL THEN
        PERFORM set_config('tolvane.login', '', false);
        DELETE FROM console_logins l WHERE l.backend_pid = pg_backend_pid();
        RETURN;
    END IF;
    v_secret := encode(gen_random_bytes(32), 'hex');
    PERFORM set_config('tolvane.login', v_secret, false);
    INSERT INTO console_logins (backend_pid, login_hash, operator_id)
    VALUES (pg_backend_pid(), sha256(convert_to(v_secret, 'UTF8')), p_id)
    ON CONFLICT (backend_pid) DO UPDATE
        SET login_hash = excluded.login_hash, operator_id = excluded.operator_id,
            logged_in_at = now();
END $$;

-- How long a login token binds its operator again: console_settings
-- 'login_token_hours', 24 when unset.
CREATE OR REPLACE FUNCTION console_login_token_lifetime()
RETURNS interval
LANGUAGE sql STABLE AS $$
    SELECT make_interval(hours => coalesce(
        (SELECT value::integer FROM console_settings WHERE key = 'login_token_hours'), 24));
$$;

-- A token with which a new connection of the console binds the operator
-- logged in on this one again (bp_ResumeLogin), without the password. One
-- row, or none when no operator is bound here. Only its hash is kept.
CREATE OR REPLACE FUNCTION bp_IssueLoginToken()
RETURNS TABLE (token text)
LANGUAGE plpgsql AS $$
DECLARE
    v_operator text := console_operator();
    v_token text;
BEGIN
    IF v_operator IS NULL THEN
        RETURN;
    END IF;
    DELETE FROM console_login_tokens t WHERE t.expires_at < now();
    v_token := encode(gen_random_bytes(32), 'hex');
    INSERT INTO console_login_tokens (token_hash, operator_id, expires_at)
    VALUES (sha256(convert_to(v_token, 'UTF8')), v_operator, now() + console_login_token_lifetime());
    RETURN QUERY SELECT v_token;
END $$;

-- Binds the operator a token was issued for to this connection: 1, or 0
-- (and no operator) for an unknown or expired token or a disabled operator.
CREATE OR REPLACE FUNCTION bp_ResumeLogin(p_token text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_operator text;
BEGIN
    SELECT t.operator_id INTO v_operator
      FROM console_login_tokens t JOIN operators o USING (operator_id)
     WHERE t.token_hash = sha256(convert_to(coalesce(p_token, ''), 'UTF8'))
       AND t.expires_at > now() AND o.disabled_at IS NULL;
    PERFORM console_bind_operator(v_operator);
    RETURN (v_operator IS NOT NULL)::integer;
END $$;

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
