-- The database believes a console no further than its work.
--
-- The consoles log in as a role of their own that may only execute the
-- console's procedures (set by tolvane-db with every upgrade); the
-- procedures run with their owner's rights. Which operator a connection
-- works for is what bp_Login accepted on that very connection, kept here
-- under the connection's server process, never what the connection claims:
-- a console's connection changes nothing before that. A connection of the
-- owner (or of a member of it: the ordering service, an administrator's
-- script) needs no operator and is recorded with none.
--
-- The history records the server's time (timestamptz), whatever the
-- connection's time zone, and the operators' own changes (never their
-- password hashes). Every record is sealed into a chain of hashes, each over
-- the record and the one sealed before it, so that an edited, removed or
-- slipped-in record shows when the chain is walked (tolvane-db verify).

-- An operator who may no longer log in keeps their row: the history names
-- them.
ALTER TABLE operators ADD COLUMN disabled_at timestamptz;

-- The connections on which bp_Login accepted an operator. A server process
-- number is handed out again once its connection has ended, so the login
-- also gave its connection a secret of its own (the session setting
-- tolvane.login), kept here only as a hash: a later connection with the same
-- number does not have it.
CREATE TABLE console_logins (
    backend_pid   integer PRIMARY KEY,
    login_hash    bytea NOT NULL,
    operator_id   text NOT NULL REFERENCES operators ON UPDATE CASCADE ON DELETE CASCADE,
    logged_in_at  timestamptz NOT NULL DEFAULT now()
);

-- What a console shows to bind its operator again on a new connection
-- (after a failover or a restarted server) without keeping the password:
-- kept only as a hash, good for its operator alone, until it expires.
CREATE TABLE console_login_tokens (
    token_hash  bytea PRIMARY KEY,
    operator_id text NOT NULL REFERENCES operators ON UPDATE CASCADE ON DELETE CASCADE,
    issued_at   timestamptz NOT NULL DEFAULT now(),
    expires_at  timestamptz NOT NULL
);

-- The operator bp_Login accepted on this connection, or NULL. Called from
-- the procedures and the history's trigger, with their owner's rights.
-- (PL/pgSQL, whose plan a session keeps: the history's trigger asks for
-- every row it records.)
CREATE FUNCTION console_operator()
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_secret text := current_setting('tolvane.login', true);
BEGIN
    IF coalesce(v_secret, '') = '' THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT l.operator_id FROM console_logins l
             WHERE l.backend_pid = pg_backend_pid()
               AND l.login_hash = sha256(convert_to(v_secret, 'UTF8')));
END $$;

-- The server's time of every new record; the old records keep the local
-- time they were written with (changed_at), which new ones leave empty.
ALTER TABLE change_history ADD COLUMN recorded_at timestamptz;
ALTER TABLE change_history ALTER COLUMN recorded_at SET DEFAULT now();
ALTER TABLE change_history ALTER COLUMN changed_at DROP NOT NULL;
ALTER TABLE change_history ALTER COLUMN changed_at DROP DEFAULT;
-- The key of a row whose key is not a number (an operator's identifier);
-- row_code is then 0.
ALTER TABLE change_history ADD COLUMN row_key text;

-- TG_ARGV[0] names the table's key column; the further arguments name
-- columns whose change alone is no operator's change (see 0003), and, with
-- a leading "!", secret columns: never recorded, a change of one recorded
-- as "(changed)".
--
-- The operator recorded is the one bp_Login bound to the connection. A
-- connection that is not the owner's must have one (current_user is the
-- tables' owner inside a procedure; a peer writing itself is its own
-- member): a console changes nothing before its login.
CREATE OR REPLACE FUNCTION change_history_record()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_operator text := console_operator();
    v_ignored text[] := '{}';
    v_secret text[] := '{}';
    v_row jsonb;
    v_before jsonb;
    v_after jsonb;
    v_key jsonb;
BEGIN
    IF v_operator IS NULL AND NOT pg_has_role(session_user, current_user, 'MEMBER') THEN
        RAISE EXCEPTION 'no operator has logged in on this connection'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    FOR i IN 1 .. TG_NARGS - 1 LOOP
        IF left(TG_ARGV[i], 1) = '!' THEN
            v_secret := v_secret || substr(TG_ARGV[i], 2);
        ELSE
            v_ignored := v_ignored || TG_ARGV[i];
        END IF;
    END LOOP;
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

CREATE TRIGGER operators_change_history AFTER INSERT OR UPDATE OR DELETE ON operators
    FOR EACH ROW EXECUTE FUNCTION change_history_record('operator_id', '!password_hash');

-- ----------------------------------------------------------------------------

-- The chain. A record is sealed once its transaction has committed, in the
-- order it is sealed (position): its hash is SHA-256 over the hash of the
-- record sealed before it and the record's content. Sealing is done at
-- commit by whichever transaction that recorded something gets the chain
-- first; the others leave their records waiting in change_history_unsealed
-- for the next one (or tolvane-db verify), so no change ever waits for the
-- chain.
CREATE TABLE change_history_seals (
    position    bigint PRIMARY KEY,
    change_code bigint NOT NULL UNIQUE,
    record_hash bytea NOT NULL
);

CREATE TABLE change_history_unsealed (
    change_code bigint PRIMARY KEY
);

-- A record's content as it is hashed: its columns in a fixed order, as
-- JSON (canonical text for every type; times in UTC).
CREATE FUNCTION change_history_content(h change_history)
RETURNS bytea
LANGUAGE sql STABLE AS $$
    SELECT convert_to(jsonb_build_array(
               h.change_code, h.changed_at, h.recorded_at AT TIME ZONE 'UTC', h.operator_id,
               h.database_user, h.table_name, h.row_code, h.row_key, h.action, h.shop_code,
               h.customer_code, h.before_values, h.after_values)::text, 'UTF8');
$$;

-- Seals every committed record still waiting, unless another transaction
-- holds the chain (it will seal them, or the next one will; p_wait: wait for
-- it instead). Returns how many it sealed.
CREATE FUNCTION change_history_seal_waiting(p_wait boolean DEFAULT false)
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
        PERFORM pg_advisory_xact_lock(hashtext('tolvane change_history chain'));
    ELSIF NOT pg_try_advisory_xact_lock(hashtext('tolvane change_history chain')) THEN
        RETURN 0;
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

CREATE FUNCTION change_history_wait_for_seal()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO change_history_unsealed (change_code) VALUES (NEW.change_code);
    RETURN NULL;
END $$;

-- At commit the procedure that recorded has returned: the seal runs with
-- its owner's rights again.
CREATE FUNCTION change_history_seal_at_commit()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- One seal per transaction: its first record's turn seals them all.
    IF EXISTS (SELECT 1 FROM change_history_unsealed u WHERE u.change_code = NEW.change_code) THEN
        PERFORM change_history_seal_waiting();
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER change_history_waits_for_seal AFTER INSERT ON change_history
    FOR EACH ROW EXECUTE FUNCTION change_history_wait_for_seal();
CREATE CONSTRAINT TRIGGER change_history_sealed_at_commit AFTER INSERT ON change_history
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION change_history_seal_at_commit();

-- Seals are kept as written, like the records.
CREATE TRIGGER change_history_seals_kept BEFORE UPDATE OR DELETE ON change_history_seals
    FOR EACH ROW EXECUTE FUNCTION change_history_kept();
CREATE TRIGGER change_history_seals_kept_whole BEFORE TRUNCATE ON change_history_seals
    FOR EACH STATEMENT EXECUTE FUNCTION change_history_kept();

-- The records made before the chain, sealed now in their order.
INSERT INTO change_history_unsealed (change_code) SELECT change_code FROM change_history;
DO $$ BEGIN PERFORM change_history_seal_waiting(); END $$;
