-- Who may do what, set again after every load of the procedures, so that a
-- procedure added later is the consoles' to run and nothing else is.
--
-- The consoles' role (console_settings 'consoles_role', set by tolvane-db)
-- may execute the console's procedures (bp_*) and nothing else: no right on
-- any table, view or sequence, no other function, no CREATE anywhere, no
-- temporary objects. The procedures run with their owner's rights and a
-- fixed search path, and so does whatever they call.
DO $$
DECLARE
    v_consoles text := (SELECT value FROM console_settings WHERE key = 'consoles_role');
    f record;
BEGIN
    IF v_consoles IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_consoles) THEN
        RAISE EXCEPTION 'the consoles'' role % does not exist', v_consoles;
    END IF;
    ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
    REVOKE CREATE ON SCHEMA public FROM PUBLIC;
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
    REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
    REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC;
    IF v_consoles IS NOT NULL THEN
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %I', v_consoles);
        EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %I', v_consoles);
        EXECUTE format('REVOKE CREATE ON SCHEMA public FROM %I', v_consoles);
        EXECUTE format('REVOKE TEMPORARY, CREATE ON DATABASE %I FROM %I', current_database(),
                       v_consoles);
    END IF;
    -- A trigger deferred to the commit runs once the procedure has returned,
    -- with the rights of whoever called it: it runs with its owner's.
    FOR f IN
        SELECT DISTINCT t.tgfoid::regprocedure AS signature
          FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
         WHERE c.relnamespace = 'public'::regnamespace AND t.tginitdeferred
    LOOP
        EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = public, pg_temp',
                       f.signature);
    END LOOP;
    -- The database's own functions; an extension's belong to the extension.
    FOR f IN
        SELECT p.oid::regprocedure AS signature, p.proname, p.prokind
          FROM pg_proc p
         WHERE p.pronamespace = 'public'::regnamespace
           AND NOT EXISTS (SELECT 1 FROM pg_depend d
                            WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                              AND d.deptype = 'e')
    LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.signature);
        IF v_consoles IS NOT NULL THEN
            EXECUTE format('REVOKE ALL ON FUNCTION %s FROM %I', f.signature, v_consoles);
        END IF;
        IF f.proname LIKE 'bp\_%' THEN
            EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = public, pg_temp',
                           f.signature);
            IF v_consoles IS NOT NULL THEN
                EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f.signature, v_consoles);
            END IF;
        END IF;
    END LOOP;
END $$;
