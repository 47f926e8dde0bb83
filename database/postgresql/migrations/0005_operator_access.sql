-- Who may do what, and logins that end.
--
-- Every workstation logs in with a database login of its own, a member of
-- the consoles' group role (tolvane-db workstation add): what a login may do
-- to itself (its password, its session defaults) harms no other
-- workstation. On it the operator is proven as before, by bp_Login.
--
-- Nothing is answered before an operator is proven on the connection, and
-- what an operator may do is a small set of rights by task, checked by every
-- procedure before it reads or locks anything (console_require). A login
-- belongs to its server session and to the workstation that made it; it
-- ends when the operator logs in elsewhere, changes password or is
-- disabled, after a time without any call, and at a maximum age. Failed
-- logins lock an identifier, known or not.

-- The rights an administrator grants, each named for a task.
CREATE TABLE operator_rights (
    operator_id text NOT NULL REFERENCES operators ON UPDATE CASCADE,
    right_code  text NOT NULL
                CONSTRAINT operator_rights_known
                CHECK (right_code IN ('shops', 'customers', 'money', 'delete', 'export',
                                      'statistics', 'audit')),
    granted_at  timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (operator_id, right_code)
);

-- What each right is called where an operator reads it.
CREATE FUNCTION operator_right_name(p_right text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE p_right
        WHEN 'shops' THEN '업체·메뉴·광고 편집'
        WHEN 'customers' THEN '고객 정보'
        WHEN 'money' THEN '충전금·적립금 지급'
        WHEN 'delete' THEN '삭제'
        WHEN 'export' THEN '내보내기'
        WHEN 'statistics' THEN '통계'
        WHEN 'audit' THEN '접속기록'
        ELSE p_right END;
$$;

-- When each operator last logged in (tolvane-db operator list): the
-- logins' own record, no change of the operator's.
CREATE TABLE operator_last_logins (
    operator_id   text PRIMARY KEY REFERENCES operators ON UPDATE CASCADE ON DELETE CASCADE,
    last_login_at timestamptz NOT NULL
);

-- A login: which server session (its process and start, since a process
-- number is handed out again), which workstation's login made it and from
-- where, when the operator first gave their password (a token carries that
-- on, so no chain of tokens outlives it), the last call, and why it ended.
ALTER TABLE console_logins ADD COLUMN backend_start timestamptz;
ALTER TABLE console_logins ADD COLUMN workstation text;
ALTER TABLE console_logins ADD COLUMN client_address inet;
ALTER TABLE console_logins ADD COLUMN login_started_at timestamptz;
ALTER TABLE console_logins ADD COLUMN last_action_at timestamptz;
ALTER TABLE console_logins ADD COLUMN ended_at timestamptz;
ALTER TABLE console_logins ADD COLUMN end_reason text
    CONSTRAINT console_logins_end_known
    CHECK (end_reason IN ('elsewhere', 'credentials', 'logout'));
CREATE INDEX console_logins_operator ON console_logins (operator_id);
-- The logins made before: their sessions are not known, so they bind no one.
UPDATE console_logins SET ended_at = now(), end_reason = 'credentials';

-- A token belongs to the workstation's login it was issued to (and its
-- address, where the server sees one), to the login it continues, and
-- binds one connection at a time.
ALTER TABLE console_login_tokens ADD COLUMN workstation text;
ALTER TABLE console_login_tokens ADD COLUMN client_address inet;
ALTER TABLE console_login_tokens ADD COLUMN login_started_at timestamptz;
ALTER TABLE console_login_tokens ADD COLUMN bound_pid integer;
CREATE INDEX console_login_tokens_operator ON console_login_tokens (operator_id);
-- Tokens issued before belong to no workstation and bind no one.
UPDATE console_login_tokens SET expires_at = least(expires_at, now());

-- Failed logins in a row, by identifier as typed (known or not, so that a
-- lock does not tell which identifiers exist), and the lock they led to.
CREATE TABLE login_failures (
    identifier     text PRIMARY KEY,
    failures       integer NOT NULL DEFAULT 0,
    last_failed_at timestamptz,
    locked_until   timestamptz
);

-- Failed logins by workstation in the current minute: one that keeps failing
-- with many identifiers is slowed.
CREATE TABLE workstation_login_failures (
    workstation  text PRIMARY KEY,
    window_start timestamptz NOT NULL,
    failures     integer NOT NULL
);

-- Only the owner can take these: the chain's sealer locks its row here,
-- where no console has any right (an advisory lock is anyone's to hold).
CREATE TABLE database_locks (
    name text PRIMARY KEY
);
INSERT INTO database_locks (name) VALUES ('change_history chain');

-- ----------------------------------------------------------------------------

-- The history's trigger, as before, with one more kind of argument: "@anyone"
-- lets a connection with no operator make the change (the failed logins,
-- counted before anyone is proven).
CREATE OR REPLACE FUNCTION change_history_record()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_operator text := console_operator();
    v_ignored text[] := '{}';
    v_secret text[] := '{}';
    v_anyone boolean := false;
    v_row jsonb;
    v_before jsonb;
    v_after jsonb;
    v_key jsonb;
BEGIN
    FOR i IN 1 .. TG_NARGS - 1 LOOP
        IF left(TG_ARGV[i], 1) = '!' THEN
            v_secret := v_secret || substr(TG_ARGV[i], 2);
        ELSIF TG_ARGV[i] = '@anyone' THEN
            v_anyone := true;
        ELSE
            v_ignored := v_ignored || TG_ARGV[i];
        END IF;
    END LOOP;
    IF v_operator IS NULL AND NOT v_anyone
       AND NOT pg_has_role(session_user, current_user, 'MEMBER') THEN
        RAISE EXCEPTION 'no operator has logged in on this connection'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    -- A read's record may have let the commit go without waiting for the
    -- disk; a change waits as the session would have it.
    IF coalesce(current_setting('tolvane.commit_mode', true), '') <> '' THEN
        PERFORM set_config('synchronous_commit', current_setting('tolvane.commit_mode'), true);
    END IF;
    IF TG_OP = 'INSERT' THEN
        v_after := to_jsonb(NEW) - v_secret;
        v_row := v_after;
    ELSIF TG_OP = 'DELETE' THEN
        v_before := to_jsonb(OLD) - v_secret;
        v_row := v_before;
    ELSE
        v_row := to_jsonb(NEW);
        v_before := to_jsonb(OLD);
        SELECT jsonb_object_agg(o.key, CASE WHEN o.key = ANY (v_secret)
                                            THEN to_jsonb('(hidden)'::text) ELSE o.value END),
               jsonb_object_agg(o.key, CASE WHEN o.key = ANY (v_secret)
                                            THEN to_jsonb('(changed)'::text) ELSE v_row -> o.key END)
          INTO v_before, v_after
          FROM jsonb_each(v_before) o
         WHERE o.value IS DISTINCT FROM v_row -> o.key
           AND o.key <> ALL (v_ignored);
        IF v_before IS NULL THEN
            RETURN NULL;
        END IF;
    END IF;
    v_key := v_row -> TG_ARGV[0];
    INSERT INTO change_history (operator_id, table_name, row_code, row_key, action, shop_code,
                                customer_code, before_values, after_values)
    VALUES (v_operator, TG_TABLE_NAME,
            CASE WHEN jsonb_typeof(v_key) = 'number' THEN (v_key #>> '{}')::integer ELSE 0 END,
            CASE WHEN jsonb_typeof(v_key) = 'number' THEN NULL ELSE v_key #>> '{}' END,
            lower(TG_OP), (v_row ->> 'shop_code')::integer, (v_row ->> 'customer_code')::integer,
            v_before, v_after);
    RETURN NULL;
END $$;

-- Every grant and revoke, every failure, lock and unlock is recorded
-- (who, when, before and after) and kept like the rest of the history.
CREATE TRIGGER operator_rights_change_history AFTER INSERT OR UPDATE OR DELETE ON operator_rights
    FOR EACH ROW EXECUTE FUNCTION change_history_record('operator_id', 'granted_at');
CREATE TRIGGER login_failures_change_history AFTER INSERT OR UPDATE OR DELETE ON login_failures
    FOR EACH ROW EXECUTE FUNCTION change_history_record('identifier', '@anyone');

-- Operators who could do everything before keep it: an upgrade refuses
-- nobody anything.
INSERT INTO operator_rights (operator_id, right_code)
SELECT o.operator_id, r.code
  FROM operators o
 CROSS JOIN unnest(ARRAY['shops', 'customers', 'money', 'delete', 'export', 'statistics',
                         'audit']) AS r(code)
 WHERE o.disabled_at IS NULL;

-- A new password or a disable ends every login and token of the operator:
-- the next call on any of their connections is refused.
CREATE FUNCTION operator_credentials_changed()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.password_hash IS DISTINCT FROM OLD.password_hash
       OR NEW.disabled_at IS DISTINCT FROM OLD.disabled_at THEN
        UPDATE console_logins l SET ended_at = now(), end_reason = 'credentials'
         WHERE l.operator_id = NEW.operator_id AND l.ended_at IS NULL;
        DELETE FROM console_login_tokens t WHERE t.operator_id = NEW.operator_id;
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER operators_credentials_changed AFTER UPDATE ON operators
    FOR EACH ROW EXECUTE FUNCTION operator_credentials_changed();

-- The chain's sealer as before, its turn taken on a row no console can lock.
CREATE OR REPLACE FUNCTION change_history_seal_waiting(p_wait boolean DEFAULT false)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_position bigint;
    v_hash bytea;
    v_count integer := 0;
    v_code bigint;
    v_record change_history;
BEGIN
    -- A snapshot older than the last seal would seal records twice.
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RETURN 0;
    END IF;
    IF p_wait THEN
        PERFORM 1 FROM database_locks WHERE name = 'change_history chain' FOR UPDATE;
    ELSE
        PERFORM 1 FROM database_locks WHERE name = 'change_history chain'
            FOR UPDATE SKIP LOCKED;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
    END IF;
    SELECT s.position, s.record_hash INTO v_position, v_hash
      FROM change_history_seals s ORDER BY s.position DESC LIMIT 1;
    v_position := coalesce(v_position, 0);
    v_hash := coalesce(v_hash, '\x'::bytea);
    -- Record by record through the key: a join would plan for as many as
    -- ever waited at once, and read the whole history.
    FOR v_code IN
        WITH taken AS (DELETE FROM change_history_unsealed RETURNING change_code)
        SELECT change_code FROM taken ORDER BY change_code
    LOOP
        SELECT * INTO v_record FROM change_history h WHERE h.change_code = v_code;
        v_position := v_position + 1;
        v_hash := sha256(v_hash || change_history_content(v_record));
        INSERT INTO change_history_seals (position, change_code, record_hash)
        VALUES (v_position, v_code, v_hash);
        v_count := v_count + 1;
    END LOOP;
    RETURN v_count;
END $$;
