-- Logins and the gate of every procedure.
--
-- A login is proven by the session itself: bp_Login keeps a secret in a
-- temporary table of the session that only the owner can read, and its
-- hash under the session's server process in console_logins. Nothing the
-- connection sends can stand in for it, and it ends with the session (a
-- later session with the same process number has no such table).
--
-- Limits, in console_settings (whole numbers; the default when unset):
-- login_idle_minutes (30), login_max_hours (12), login_failures_to_lock (5),
-- login_lock_minutes (30), workstation_failures_per_minute (10),
-- logins_per_operator (1; 0 for no limit), login_token_hours (24).

-- What the logins were made of before: a binding without its start, and
-- the tokens' own lifetime.
DROP FUNCTION IF EXISTS console_bind_operator(text);
DROP FUNCTION IF EXISTS console_bind_operator(text, timestamptz);
DROP FUNCTION IF EXISTS bp_Login(text, text);
DROP FUNCTION IF EXISTS bp_ChangePassword(text, text, text);
DROP FUNCTION IF EXISTS console_login_token_lifetime();

DROP FUNCTION IF EXISTS console_setting(text, integer);
CREATE FUNCTION console_setting(p_key text, p_default integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_value integer;
BEGIN
    SELECT s.value::integer INTO v_value FROM console_settings s WHERE s.key = p_key;
    RETURN coalesce(v_value, p_default);
END $$;

-- This session's login, or NULL: the row whose hash fits the secret kept in
-- the session's own table.
CREATE OR REPLACE FUNCTION console_login()
RETURNS console_logins
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_login console_logins;
BEGIN
    IF to_regclass('pg_temp.console_binding') IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT l.* INTO v_login
      FROM pg_temp.console_binding b
      JOIN console_logins l ON l.backend_pid = pg_backend_pid() AND l.login_hash = sha256(b.secret);
    RETURN v_login;
END $$;

-- The operator bound to this connection, or NULL (also once the login has
-- ended). Called from the procedures and the history's trigger, with their
-- owner's rights.
CREATE OR REPLACE FUNCTION console_operator()
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_operator text;
BEGIN
    IF to_regclass('pg_temp.console_binding') IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT l.operator_id INTO v_operator
      FROM pg_temp.console_binding b
      JOIN console_logins l ON l.backend_pid = pg_backend_pid() AND l.login_hash = sha256(b.secret)
     WHERE l.ended_at IS NULL;
    RETURN v_operator;
END $$;

-- Why this connection's login may do nothing now, in the operator's words;
-- NULL while it holds.
CREATE OR REPLACE FUNCTION console_login_problem(p_login console_logins)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_login.operator_id IS NULL THEN
        RETURN '로그인한 운영자가 없습니다.';
    ELSIF p_login.ended_at IS NOT NULL THEN
        RETURN CASE p_login.end_reason
            WHEN 'elsewhere' THEN '다른 곳에서 같은 아이디로 로그인하여 이 로그인이 끝났습니다.'
            WHEN 'credentials' THEN '비밀번호가 바뀌었거나 사용이 중지되어 로그인이 끝났습니다.'
            ELSE '로그인한 운영자가 없습니다.' END;
    ELSIF now() - p_login.last_action_at
          > make_interval(mins => greatest(console_setting('login_idle_minutes', 30), 1)) THEN
        RETURN '사용하지 않은 시간이 길어 로그인이 끝났습니다. 다시 로그인하십시오.';
    ELSIF now() - p_login.login_started_at
          > make_interval(hours => greatest(console_setting('login_max_hours', 12), 1)) THEN
        RETURN '로그인한 지 오래되어 로그인이 끝났습니다. 다시 로그인하십시오.';
    END IF;
    RETURN NULL;
END $$;

-- The gate at the start of every procedure, before it reads or locks
-- anything: the operator bound to this connection, whose login holds and
-- who has the right (NULL: any operator). Refused with SQLSTATE 42501. A
-- connection of the owner or of a member of it (the ordering service, an
-- administrator's script) that logged no one in passes as no operator. The
-- call counts as the operator's action for the idle limit (written at most
-- once a minute). A login that acted within the minute and began within the
-- hour holds whatever the limits (a minute and an hour at the least): the
-- limits are read only past that.
CREATE OR REPLACE FUNCTION console_require(p_right text DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
    v_problem text;
BEGIN
    IF v_login.operator_id IS NULL THEN
        IF pg_has_role(session_user, current_user, 'MEMBER') THEN
            RETURN NULL;
        END IF;
        RAISE EXCEPTION '로그인한 운영자가 없습니다.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF v_login.ended_at IS NOT NULL OR now() - v_login.last_action_at >= interval '1 minute'
       OR now() - v_login.login_started_at >= interval '1 hour' THEN
        v_problem := console_login_problem(v_login);
        IF v_problem IS NOT NULL THEN
            RAISE EXCEPTION '%', v_problem USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF now() - v_login.last_action_at >= interval '1 minute' THEN
            UPDATE console_logins l SET last_action_at = now()
             WHERE l.backend_pid = v_login.backend_pid;
        END IF;
    END IF;
    IF p_right IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM operator_rights r
                        WHERE r.operator_id = v_login.operator_id AND r.right_code = p_right) THEN
        RAISE EXCEPTION '권한이 없습니다: %', operator_right_name(p_right)
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN v_login.operator_id;
END $$;

-- A text argument longer than its purpose is refused before anything else.
CREATE OR REPLACE FUNCTION console_check_length(p_value text, p_limit integer, p_field text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF length(p_value) > p_limit THEN
        RAISE EXCEPTION '%은(는) %자까지 입력할 수 있습니다.', p_field, p_limit
            USING ERRCODE = 'string_data_right_truncation';
    END IF;
END $$;

-- Binds an operator to this connection (NULL: none), as a login begun at
-- p_started (a resumed login keeps the first one's time): a new secret in
-- the session's own table, its hash under the session's server process. The
-- operator's logins elsewhere end (beyond logins_per_operator), and so do
-- the rows of sessions that are gone.
CREATE OR REPLACE FUNCTION console_bind_operator(p_id text, p_started timestamptz DEFAULT now(),
                                                 p_workstation text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_secret bytea;
    v_allowed integer;
BEGIN
    IF to_regclass('pg_temp.console_binding') IS NULL THEN
        CREATE TEMPORARY TABLE console_binding (secret bytea NOT NULL);
    END IF;
    DELETE FROM pg_temp.console_binding;
    IF p_id IS NULL THEN
        DELETE FROM console_logins l WHERE l.backend_pid = pg_backend_pid();
        RETURN;
    END IF;
    DELETE FROM console_logins l
     WHERE l.backend_pid <> pg_backend_pid()
       AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = l.backend_pid);
    v_allowed := console_setting('logins_per_operator', 1);
    IF v_allowed > 0 THEN
        UPDATE console_logins l SET ended_at = now(), end_reason = 'elsewhere'
         WHERE l.backend_pid IN (
               SELECT o.backend_pid FROM console_logins o
                WHERE o.operator_id = p_id AND o.ended_at IS NULL
                  AND o.backend_pid <> pg_backend_pid()
                ORDER BY o.logged_in_at DESC OFFSET v_allowed - 1);
    END IF;
    v_secret := gen_random_bytes(32);
    INSERT INTO pg_temp.console_binding (secret) VALUES (v_secret);
    INSERT INTO console_logins (backend_pid, login_hash, operator_id, logged_in_at, workstation,
                                client_address, login_started_at, last_action_at,
                                workstation_name)
    VALUES (pg_backend_pid(), sha256(v_secret), p_id, now(), session_user, inet_client_addr(),
            p_started, now(), coalesce(p_workstation, ''))
    ON CONFLICT (backend_pid) DO UPDATE
        SET login_hash = excluded.login_hash, operator_id = excluded.operator_id,
            logged_in_at = excluded.logged_in_at, workstation = excluded.workstation,
            client_address = excluded.client_address,
            login_started_at = excluded.login_started_at,
            last_action_at = excluded.last_action_at, ended_at = NULL, end_reason = NULL,
            workstation_name = excluded.workstation_name;
    INSERT INTO operator_last_logins AS o (operator_id, last_login_at) VALUES (p_id, now())
    ON CONFLICT (operator_id) DO UPDATE SET last_login_at = excluded.last_login_at;
END $$;

-- A workstation that keeps failing is slowed to about a second an attempt:
-- its attempts take their turn on its row, and past the limit of the minute
-- each waits a second.
CREATE OR REPLACE FUNCTION console_slow_failing_workstation()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_failures integer;
BEGIN
    SELECT w.failures INTO v_failures
      FROM workstation_login_failures w
     WHERE w.workstation = session_user AND w.window_start > now() - interval '1 minute'
       FOR UPDATE;
    IF v_failures >= console_setting('workstation_failures_per_minute', 10) THEN
        PERFORM pg_sleep(1);
    END IF;
END $$;

-- Counts a failed login of an identifier (and of the workstation); returns
-- true when the identifier is locked from now on.
CREATE OR REPLACE FUNCTION console_count_failure(p_id text)
RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
    v_locked timestamptz;
    v_limit integer := console_setting('login_failures_to_lock', 5);
BEGIN
    INSERT INTO workstation_login_failures AS w (workstation, window_start, failures)
    VALUES (session_user, now(), 1)
    ON CONFLICT (workstation) DO UPDATE
        SET window_start = CASE WHEN w.window_start > now() - interval '1 minute'
                                THEN w.window_start ELSE now() END,
            failures = CASE WHEN w.window_start > now() - interval '1 minute'
                            THEN w.failures + 1 ELSE 1 END;
    -- A lock that has run out starts the count again.
    INSERT INTO login_failures AS f (identifier, failures, last_failed_at, locked_until)
    VALUES (p_id, 1, now(), CASE WHEN v_limit <= 1
                                 THEN now() + make_interval(mins => console_setting('login_lock_minutes', 30)) END)
    ON CONFLICT (identifier) DO UPDATE
        SET failures = CASE WHEN f.locked_until IS NOT NULL THEN 1 ELSE f.failures + 1 END,
            last_failed_at = now(),
            locked_until = CASE
                WHEN (CASE WHEN f.locked_until IS NOT NULL THEN 1 ELSE f.failures + 1 END) >= v_limit
                THEN now() + make_interval(mins => console_setting('login_lock_minutes', 30)) END
    RETURNING f.locked_until INTO v_locked;
    RETURN v_locked IS NOT NULL;
END $$;

-- Whether an identifier is locked now.
CREATE OR REPLACE FUNCTION console_identifier_locked(p_id text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM login_failures f
                    WHERE f.identifier = p_id AND f.locked_until > now());
$$;

-- Checks a password against an operator's hash; an unknown or disabled
-- identifier costs what a wrong password costs, so that the time of the
-- answer does not tell which identifiers exist.
CREATE OR REPLACE FUNCTION console_password_fits(p_id text, p_password text)
RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
    v_hash text;
    v_disabled timestamptz;
BEGIN
    SELECT o.password_hash, o.disabled_at INTO v_hash, v_disabled
      FROM operators o WHERE o.operator_id = p_id;
    IF v_hash IS NULL THEN
        -- The costliest hash there is stands in for the missing one.
        PERFORM crypt(coalesce(p_password, ''),
                      coalesce((SELECT o.password_hash FROM operators o
                                 ORDER BY substr(o.password_hash, 1, 7) DESC LIMIT 1),
                               gen_salt('bf', 12)));
        RETURN false;
    END IF;
    RETURN crypt(coalesce(p_password, ''), v_hash) = v_hash AND v_disabled IS NULL;
END $$;

-- The password rule: at least 8 characters of three kinds (letters, digits,
-- symbols) or 10 of two, and not the identifier. NULL when it holds, else
-- why not.
CREATE OR REPLACE FUNCTION operator_password_problem(p_id text, p_password text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_kinds integer := (p_password ~ '[[:alpha:]]')::integer + (p_password ~ '[[:digit:]]')::integer
                       + (p_password ~ '[^[:alnum:][:space:]]')::integer;
BEGIN
    IF p_password IS NULL OR length(p_password) > 128 THEN
        RETURN 'a password has at most 128 characters';
    ELSIF lower(p_password) = lower(p_id) THEN
        RETURN 'a password is not the identifier';
    ELSIF NOT ((length(p_password) >= 8 AND v_kinds >= 3)
               OR (length(p_password) >= 10 AND v_kinds >= 2)) THEN
        RETURN 'a password has at least 8 characters of three kinds (letters, digits, symbols) or 10 of two';
    END IF;
    RETURN NULL;
END $$;

-- Checks an operator's password and, when it fits, binds the operator to
-- this connection: the changes made on it are recorded under them, and the
-- operator's logins elsewhere end. A refused login unbinds the connection.
-- Five failures in a row (login_failures_to_lock) lock the identifier, known
-- or not, for login_lock_minutes; meanwhile the right password is refused
-- too. p_workstation is the host name the console reports, kept with the
-- login and its access records. Returns 1 accepted, 0 refused, -1 locked.
-- Each attempt leaves an access record (a login, a failed one, a lock).
CREATE OR REPLACE FUNCTION bp_Login(p_id text, p_password text, p_workstation text DEFAULT '')
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_accepted boolean;
    v_workstation text := left(coalesce(p_workstation, ''), 100);
    v_identifier text := left(coalesce(p_id, ''), 64);
BEGIN
    PERFORM console_slow_failing_workstation();
    IF length(p_id) > 64 OR length(p_password) > 128 THEN
        PERFORM console_bind_operator(NULL);
        PERFORM console_record_access('로그인 실패', NULL, 0, 'bp_Login: too long', v_identifier,
                                      v_workstation);
        RETURN 0;
    END IF;
    IF console_identifier_locked(p_id) THEN
        PERFORM console_password_fits(p_id, p_password);
        PERFORM console_bind_operator(NULL);
        PERFORM console_record_access('로그인 실패', NULL, 0, 'bp_Login: locked', v_identifier,
                                      v_workstation);
        RETURN -1;
    END IF;
    v_accepted := console_password_fits(p_id, p_password);
    IF NOT v_accepted THEN
        PERFORM console_bind_operator(NULL);
        PERFORM console_record_access('로그인 실패', NULL, 0, 'bp_Login', v_identifier,
                                      v_workstation);
        IF console_count_failure(p_id) THEN
            PERFORM console_record_access('잠금', NULL, 0, 'bp_Login: locked now', v_identifier,
                                          v_workstation);
            RETURN -1;
        END IF;
        RETURN 0;
    END IF;
    UPDATE login_failures f SET failures = 0, locked_until = NULL
     WHERE f.identifier = p_id AND (f.failures <> 0 OR f.locked_until IS NOT NULL);
    PERFORM console_bind_operator(p_id, now(), v_workstation);
    DELETE FROM console_login_tokens t WHERE t.operator_id = p_id;
    PERFORM console_record_access('로그인', NULL, 0, 'bp_Login');
    RETURN 1;
END $$;

-- Gives an operator a new password, from the login box (no one bound yet)
-- or from a login (then only the operator bound). Returns 1 changed (this
-- connection is bound to the operator; every other login and every token of
-- theirs has ended), 0 a wrong identifier or current password (a failed
-- login), -1 a locked identifier, -2 a new password the rule refuses, -3 the
-- new password is the current one.
CREATE OR REPLACE FUNCTION bp_ChangePassword(p_id text, p_current text, p_new text,
                                             p_workstation text DEFAULT '')
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_bound text := console_operator();
    v_workstation text := left(coalesce(p_workstation, ''), 100);
BEGIN
    PERFORM console_slow_failing_workstation();
    IF length(p_id) > 64 OR length(p_current) > 128 OR (v_bound IS NOT NULL AND v_bound <> p_id) THEN
        RETURN 0;
    END IF;
    IF console_identifier_locked(p_id) THEN
        PERFORM console_password_fits(p_id, p_current);
        RETURN -1;
    END IF;
    IF NOT console_password_fits(p_id, p_current) THEN
        PERFORM console_record_access('로그인 실패', NULL, 0, 'bp_ChangePassword',
                                      left(p_id, 64), v_workstation);
        IF console_count_failure(p_id) THEN
            PERFORM console_record_access('잠금', NULL, 0, 'bp_ChangePassword: locked now',
                                          left(p_id, 64), v_workstation);
            RETURN -1;
        END IF;
        RETURN 0;
    END IF;
    IF operator_password_problem(p_id, p_new) IS NOT NULL THEN
        RETURN -2;
    END IF;
    IF p_new = p_current THEN
        RETURN -3;
    END IF;
    -- Bound first, so that the history records the change as the operator's
    -- own also from the login box (where no one is bound yet); the change
    -- ends every login of theirs, this one's too, which is bound again after.
    PERFORM console_bind_operator(p_id, now(), v_workstation);
    UPDATE operators o SET password_hash = crypt(p_new, gen_salt('bf', 12))
     WHERE o.operator_id = p_id;
    UPDATE login_failures f SET failures = 0, locked_until = NULL
     WHERE f.identifier = p_id AND (f.failures <> 0 OR f.locked_until IS NOT NULL);
    PERFORM console_bind_operator(p_id, now(), v_workstation);
    PERFORM console_record_access('변경', NULL, 0, 'bp_ChangePassword: own password');
    RETURN 1;
END $$;

-- 1 while this connection's login holds (and the call counts as the
-- operator's action), else 0.
CREATE OR REPLACE FUNCTION bp_TouchLogin()
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
BEGIN
    IF console_login_problem(v_login) IS NOT NULL THEN
        RETURN 0;
    END IF;
    UPDATE console_logins l SET last_action_at = now() WHERE l.backend_pid = v_login.backend_pid;
    RETURN 1;
END $$;

-- The operator bound to this connection, with their rights (comma-separated
-- codes) and the idle limit in minutes; no row without a login that holds.
CREATE OR REPLACE FUNCTION bp_GetLoginInfo()
RETURNS TABLE (operator_id text, operator_name text, rights text, idle_minutes integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
BEGIN
    IF console_login_problem(v_login) IS NOT NULL THEN
        RETURN;
    END IF;
    RETURN QUERY
        SELECT o.operator_id, o.name,
               coalesce((SELECT string_agg(r.right_code, ',' ORDER BY r.right_code)
                           FROM operator_rights r WHERE r.operator_id = o.operator_id), ''),
               console_setting('login_idle_minutes', 30)
          FROM operators o WHERE o.operator_id = v_login.operator_id;
END $$;

-- A token with which a new connection of this workstation's login binds the
-- operator logged in on this one again (bp_ResumeLogin), without the
-- password, until the first login's maximum age at the latest. One row, or
-- none when no login holds here. Only its hash is kept; an operator has a
-- few at most.
CREATE OR REPLACE FUNCTION bp_IssueLoginToken()
RETURNS TABLE (token text)
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
    v_token text;
BEGIN
    IF console_login_problem(v_login) IS NOT NULL THEN
        RETURN;
    END IF;
    DELETE FROM console_login_tokens t
     WHERE t.expires_at < now()
        OR (t.operator_id = v_login.operator_id AND t.bound_pid = pg_backend_pid());
    DELETE FROM console_login_tokens t
     WHERE t.token_hash IN (SELECT o.token_hash FROM console_login_tokens o
                             WHERE o.operator_id = v_login.operator_id
                             ORDER BY o.issued_at DESC OFFSET 4);
    v_token := encode(gen_random_bytes(32), 'hex');
    INSERT INTO console_login_tokens (token_hash, operator_id, expires_at, workstation,
                                      client_address, login_started_at, bound_pid,
                                      workstation_name)
    VALUES (sha256(convert_to(v_token, 'UTF8')), v_login.operator_id,
            least(now() + make_interval(hours => console_setting('login_token_hours', 24)),
                  v_login.login_started_at
                  + make_interval(hours => console_setting('login_max_hours', 12))),
            session_user, inet_client_addr(), v_login.login_started_at, pg_backend_pid(),
            v_login.workstation_name);
    RETURN QUERY SELECT v_token;
END $$;

-- Binds the operator a token was issued for to this connection: 1, or 0 (and
-- no operator) for an unknown or expired token, a token of another
-- workstation or address, or a disabled operator. The connection the token
-- bound before, and the operator's other logins, end.
CREATE OR REPLACE FUNCTION bp_ResumeLogin(p_token text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_token console_login_tokens;
BEGIN
    -- A token is 64 hexadecimal characters; anything longer binds no one.
    IF length(p_token) > 64 THEN
        PERFORM console_bind_operator(NULL);
        RETURN 0;
    END IF;
    SELECT t.* INTO v_token
      FROM console_login_tokens t JOIN operators o USING (operator_id)
     WHERE t.token_hash = sha256(convert_to(coalesce(p_token, ''), 'UTF8'))
       AND t.expires_at > now() AND o.disabled_at IS NULL
       AND t.workstation = session_user
       AND t.client_address IS NOT DISTINCT FROM inet_client_addr()
       FOR UPDATE OF t;
    IF v_token.operator_id IS NULL THEN
        PERFORM console_bind_operator(NULL);
        RETURN 0;
    END IF;
    PERFORM console_bind_operator(v_token.operator_id, v_token.login_started_at,
                                  v_token.workstation_name);
    UPDATE console_login_tokens t SET bound_pid = pg_backend_pid()
     WHERE t.token_hash = v_token.token_hash;
    RETURN 1;
END $$;

-- Lets no one be bound to this connection any more (the console's end).
CREATE OR REPLACE FUNCTION bp_Logout()
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
BEGIN
    IF v_login.operator_id IS NULL THEN
        RETURN 0;
    END IF;
    DELETE FROM console_login_tokens t
     WHERE t.operator_id = v_login.operator_id AND t.bound_pid = pg_backend_pid();
    PERFORM console_record_access('로그아웃', NULL, 0, 'bp_Logout');
    UPDATE console_logins l SET ended_at = now(), end_reason = 'logout'
     WHERE l.backend_pid = pg_backend_pid() AND l.ended_at IS NULL;
    RETURN 1;
END $$;

-- Ends the server process of a call this workstation's console gave up on
-- (it was cut off and has reconnected), so that the call it was told failed
-- is not carried out later: only a process of this same workstation login,
-- never this connection's own. Returns 1 when it was ended, else 0 (also
-- where the owner may not end sessions: tolvane-db lockdown lets it).
CREATE OR REPLACE FUNCTION bp_EndAbandonedCall(p_pid integer)
RETURNS integer
LANGUAGE plpgsql AS $$
BEGIN
    IF p_pid = pg_backend_pid()
       OR NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                       WHERE a.pid = p_pid AND a.usename = session_user) THEN
        RETURN 0;
    END IF;
    RETURN pg_terminate_backend(p_pid)::integer;
EXCEPTION
    WHEN insufficient_privilege THEN
        RETURN 0;
END $$;
