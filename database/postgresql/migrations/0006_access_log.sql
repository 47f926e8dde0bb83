-- Access records: who read or changed whose personal data, when (the
-- server's time, to the second and beyond), from where (the connection's
-- address as the server sees it, and the host name the console reported at
-- its login), what task, and whose data (the customers' codes of a screen of
-- one or a few, the count of a list). Written only by the procedures; no
-- console login may write, change or delete a record. Sealed into a hash
-- chain as the change history is, by the same sealer, so that an edited or
-- removed record shows (tolvane-db verify). Records older than the retention
-- leave only through tolvane-db access-log archive, which keeps the chain's
-- hash at the cut.

CREATE TABLE access_log (
    access_code    bigserial PRIMARY KEY,
    recorded_at    timestamptz NOT NULL DEFAULT now(),
    -- The operator bound to the connection; for a failed login, the
    -- identifier that was tried.
    operator_id    text,
    database_user  text NOT NULL DEFAULT session_user,
    client_address text NOT NULL,
    workstation    text NOT NULL DEFAULT '',
    task           text NOT NULL
                   CONSTRAINT access_log_task_known
                   CHECK (task IN ('조회', '입력', '변경', '삭제', '다운로드', '출력', '로그인',
                                   '로그아웃', '로그인 실패', '잠금')),
    subjects       integer[],
    subject_count  integer NOT NULL DEFAULT 0,
    detail         text NOT NULL DEFAULT '',
    reason         text
);
CREATE INDEX access_log_operator ON access_log (operator_id, access_code);
CREATE INDEX access_log_recorded ON access_log (recorded_at);

-- The host name the console reported at its login, carried on by its token.
ALTER TABLE console_logins ADD COLUMN workstation_name text NOT NULL DEFAULT '';
ALTER TABLE console_login_tokens ADD COLUMN workstation_name text NOT NULL DEFAULT '';

-- The chain of the access records, like the history's.
CREATE TABLE access_log_seals (
    position    bigint PRIMARY KEY,
    access_code bigint NOT NULL UNIQUE,
    record_hash bytea NOT NULL
);

CREATE TABLE access_log_unsealed (
    access_code bigint PRIMARY KEY
);

-- Where the chain was cut by an archive: the last position and hash taken
-- into the file; the chain left goes on from there.
CREATE TABLE access_log_cuts (
    position    bigint PRIMARY KEY,
    record_hash bytea NOT NULL,
    cut_before  timestamptz NOT NULL,
    records     bigint NOT NULL,
    file_name   text NOT NULL,
    archived_at timestamptz NOT NULL DEFAULT now(),
    archived_by text NOT NULL DEFAULT session_user
);

-- The monthly reviews signed: who, when, and the hash of the report read.
CREATE TABLE access_reviews (
    review_code serial PRIMARY KEY,
    month       date NOT NULL,
    reviewer    text NOT NULL,
    report_hash text NOT NULL,
    signed_at   timestamptz NOT NULL DEFAULT now(),
    signed_by   text NOT NULL DEFAULT session_user
);

INSERT INTO database_locks (name) VALUES ('access_log chain');

-- A record's content as it is hashed: its columns in a fixed order, as JSON
-- (times in UTC).
CREATE FUNCTION access_log_content(a access_log)
RETURNS bytea
LANGUAGE sql STABLE AS $$
    SELECT convert_to(jsonb_build_array(
               a.access_code, a.recorded_at AT TIME ZONE 'UTC', a.operator_id, a.database_user,
               a.client_address, a.workstation, a.task, a.subjects, a.subject_count, a.detail,
               a.reason)::text, 'UTF8');
$$;

-- The sealer of both chains (change_history, access_log): seals every
-- committed record still waiting, in the order of their codes, unless
-- another transaction holds the chain (it will seal them, or the next one
-- will; p_wait: wait for it instead). Returns how many it sealed. (Static
-- SQL for each chain, whose plans the session keeps: it runs at the commit
-- of every change and every read of personal data.)
CREATE FUNCTION chain_seal_waiting(p_chain text, p_wait boolean DEFAULT false)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_history boolean := p_chain = 'change_history';
    v_position bigint;
    v_hash bytea;
    v_count integer := 0;
    v_code bigint;
    v_codes bigint[];
BEGIN
    IF p_chain NOT IN ('change_history', 'access_log') THEN
        RAISE EXCEPTION 'no chain %', p_chain;
    END IF;
    -- A snapshot older than the last seal would seal records twice.
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        RETURN 0;
    END IF;
    IF p_wait THEN
        PERFORM 1 FROM database_locks WHERE name = p_chain || ' chain' FOR UPDATE;
    ELSE
        PERFORM 1 FROM database_locks WHERE name = p_chain || ' chain' FOR UPDATE SKIP LOCKED;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
    END IF;
    IF v_history THEN
        SELECT s.position, s.record_hash INTO v_position, v_hash
          FROM change_history_seals s ORDER BY s.position DESC LIMIT 1;
        WITH taken AS (DELETE FROM change_history_unsealed RETURNING change_code)
        SELECT array_agg(change_code ORDER BY change_code) INTO v_codes FROM taken;
    ELSE
        SELECT s.position, s.record_hash INTO v_position, v_hash
          FROM access_log_seals s ORDER BY s.position DESC LIMIT 1;
        IF v_position IS NULL THEN
            SELECT c.position, c.record_hash INTO v_position, v_hash
              FROM access_log_cuts c ORDER BY c.position DESC LIMIT 1;
        END IF;
        WITH taken AS (DELETE FROM access_log_unsealed RETURNING access_code)
        SELECT array_agg(access_code ORDER BY access_code) INTO v_codes FROM taken;
    END IF;
    v_position := coalesce(v_position, 0);
    v_hash := coalesce(v_hash, '\x'::bytea);
    -- Record by record through the key: a join would plan for as many as
    -- ever waited at once, and read the whole table.
    FOREACH v_code IN ARRAY coalesce(v_codes, '{}') LOOP
        v_position := v_position + 1;
        IF v_history THEN
            v_hash := sha256(v_hash || (SELECT change_history_content(h) FROM change_history h
                                         WHERE h.change_code = v_code));
            INSERT INTO change_history_seals (position, change_code, record_hash)
            VALUES (v_position, v_code, v_hash);
        ELSE
            v_hash := sha256(v_hash || (SELECT access_log_content(a) FROM access_log a
                                         WHERE a.access_code = v_code));
            INSERT INTO access_log_seals (position, access_code, record_hash)
            VALUES (v_position, v_code, v_hash);
        END IF;
        v_count := v_count + 1;
    END LOOP;
    RETURN v_count;
END $$;

CREATE OR REPLACE FUNCTION change_history_seal_waiting(p_wait boolean DEFAULT false)
RETURNS integer
LANGUAGE sql AS $$
    SELECT chain_seal_waiting('change_history', p_wait);
$$;

CREATE FUNCTION access_log_wait_for_seal()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO access_log_unsealed (access_code) VALUES (NEW.access_code);
    RETURN NULL;
END $$;

-- At commit the procedure that recorded has returned: the seal runs with
-- its owner's rights again.
CREATE FUNCTION access_log_seal_at_commit()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- One seal per transaction: its first record's turn seals them all.
    IF EXISTS (SELECT 1 FROM access_log_unsealed u WHERE u.access_code = NEW.access_code) THEN
        PERFORM chain_seal_waiting('access_log');
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER access_log_waits_for_seal AFTER INSERT ON access_log
    FOR EACH ROW EXECUTE FUNCTION access_log_wait_for_seal();
CREATE CONSTRAINT TRIGGER access_log_sealed_at_commit AFTER INSERT ON access_log
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION access_log_seal_at_commit();

-- Kept as written, whoever asks; only an archive (tolvane-db access-log
-- archive, as the owner) takes the oldest out, with their seals.
CREATE FUNCTION access_log_kept()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' AND current_setting('tolvane.archiving_access_log', true) = 'on'
       AND pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID),
                       'MEMBER') THEN
        RETURN OLD;
    END IF;
    RAISE EXCEPTION 'the access records are kept as written: they are neither changed nor removed'
        USING ERRCODE = 'insufficient_privilege';
END $$;

CREATE TRIGGER access_log_kept BEFORE UPDATE OR DELETE ON access_log
    FOR EACH ROW EXECUTE FUNCTION access_log_kept();
CREATE TRIGGER access_log_kept_whole BEFORE TRUNCATE ON access_log
    FOR EACH STATEMENT EXECUTE FUNCTION access_log_kept();
CREATE TRIGGER access_log_seals_kept BEFORE UPDATE OR DELETE ON access_log_seals
    FOR EACH ROW EXECUTE FUNCTION access_log_kept();
CREATE TRIGGER access_log_seals_kept_whole BEFORE TRUNCATE ON access_log_seals
    FOR EACH STATEMENT EXECUTE FUNCTION access_log_kept();
CREATE TRIGGER access_log_cuts_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON access_log_cuts
    FOR EACH STATEMENT EXECUTE FUNCTION access_log_kept();
CREATE TRIGGER access_reviews_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON access_reviews
    FOR EACH STATEMENT EXECUTE FUNCTION access_log_kept();
