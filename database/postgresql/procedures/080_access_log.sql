-- Access records: written by the procedures that handle customers' personal
-- data and by the logins; an export's record is asked for by the console
-- before it writes the file; read by an operator with the audit right.

-- One record of this connection's work: the operator bound to it (or the
-- identifier a failed login tried), the connection's address (or "local"
-- for a socket), the host name its console reported, the task, whose data
-- and how many, what was done and why.
CREATE OR REPLACE FUNCTION console_record_access(p_task text, p_subjects integer[],
                                                 p_count integer, p_detail text,
                                                 p_identifier text DEFAULT NULL,
                                                 p_workstation text DEFAULT NULL,
                                                 p_reason text DEFAULT NULL)
RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    v_login console_logins := console_login();
    v_code bigint;
BEGIN
    -- A read that wrote nothing else commits without waiting for the
    -- disk (or a synchronous standby) for its record alone: at most the
    -- last moments' read records are lost with a crashed server, never a
    -- change. A change later in the same transaction waits again (the
    -- history's trigger puts the commit back as it was).
    IF p_task = '조회' AND txid_current_if_assigned() IS NULL THEN
        PERFORM set_config('tolvane.commit_mode', current_setting('synchronous_commit'), true),
                set_config('synchronous_commit', 'off', true);
    END IF;
    INSERT INTO access_log (operator_id, client_address, workstation, task, subjects,
                            subject_count, detail, reason)
    VALUES (coalesce(p_identifier, v_login.operator_id),
            coalesce(host(inet_client_addr()), 'local'),
            coalesce(p_workstation, v_login.workstation_name, ''), p_task, p_subjects,
            coalesce(p_count, cardinality(p_subjects), 0), coalesce(p_detail, ''), p_reason)
    RETURNING access_code INTO v_code;
    RETURN v_code;
END $$;

-- Records an export of a grid that holds personal data (p_copy 0: a file
-- written, 1: rows copied), before the console writes it: the list, how
-- many rows, which columns, the file's name and the operator's reason,
-- which is required. Returns the record's code; 0 without a reason.
CREATE OR REPLACE FUNCTION bp_RecordExport(p_list text, p_rows integer, p_columns text,
                                           p_file text, p_reason text, p_copy integer)
RETURNS bigint
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM console_require('export');
    PERFORM console_check_length(p_list, 100, '목록'),
            console_check_length(p_columns, 2000, '열'),
            console_check_length(p_file, 500, '파일 이름'),
            console_check_length(p_reason, 500, '사유');
    IF NOT coalesce(has_text(p_reason), false) THEN
        RETURN 0;
    END IF;
    RETURN console_record_access(
        CASE WHEN p_copy = 1 THEN '출력' ELSE '다운로드' END, NULL, greatest(p_rows, 0),
        format('%s; %s rows; columns: %s%s', p_list, greatest(p_rows, 0), p_columns,
               CASE WHEN p_copy = 1 THEN '; copied' ELSE '; file: ' || coalesce(p_file, '') END),
        p_reason => btrim(p_reason));
END $$;

-- The access records, newest first: p_count of those older than p_before
-- (0: the newest), recorded from p_from to p_to ("YYYY-MM-DD", both days
-- whole; empty: no bound), of one operator and one task (empty: every one).
-- Times in UTC. Publishes 1 when older ones remain, else 0. The reading is
-- recorded too.
CREATE OR REPLACE FUNCTION bp_SelectAccessLog(p_from text, p_to text, p_operator text,
                                              p_task text, p_before bigint, p_count integer)
RETURNS TABLE (access_code bigint, recorded_at timestamp(0), operator_id text,
               client_address text, workstation text, task text, subject_count integer,
               subjects text, detail text, reason text)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    v_from timestamptz;
    v_to timestamptz;
    v_count integer := least(greatest(coalesce(p_count, 0), 0), 10000);
    v_codes bigint[];
BEGIN
    PERFORM console_require('audit');
    PERFORM console_check_length(p_from, 10, '시작일'),
            console_check_length(p_to, 10, '종료일'),
            console_check_length(p_operator, 64, '운영자'),
            console_check_length(p_task, 20, '작업');
    v_from := CASE WHEN coalesce(p_from, '') <> '' THEN p_from::date END;
    v_to := CASE WHEN coalesce(p_to, '') <> '' THEN p_to::date + 1 END;
    -- The page's codes first: what is older is asked of the same condition.
    SELECT coalesce(array_agg(x.code ORDER BY x.code DESC), '{}') INTO v_codes
      FROM (SELECT a.access_code AS code FROM access_log a
             WHERE (coalesce(p_before, 0) <= 0 OR a.access_code < p_before)
               AND (v_from IS NULL OR a.recorded_at >= v_from)
               AND (v_to IS NULL OR a.recorded_at < v_to)
               AND (coalesce(p_operator, '') = '' OR a.operator_id = p_operator)
               AND (coalesce(p_task, '') = '' OR a.task = p_task)
             ORDER BY a.access_code DESC LIMIT v_count) x;
    RETURN QUERY
        SELECT a.access_code, date_trunc('second', a.recorded_at AT TIME ZONE 'UTC')::timestamp(0),
               coalesce(a.operator_id, ''), a.client_address, a.workstation, a.task,
               a.subject_count, coalesce(array_to_string(a.subjects, ','), ''), a.detail,
               coalesce(a.reason, '')
          FROM access_log a WHERE a.access_code = ANY (v_codes)
         ORDER BY a.access_code DESC;
    PERFORM set_config('tolvane.return_value',
        (cardinality(v_codes) = v_count AND v_count > 0 AND EXISTS (
            SELECT 1 FROM access_log a
             WHERE a.access_code < v_codes[v_count]
               AND (v_from IS NULL OR a.recorded_at >= v_from)
               AND (v_to IS NULL OR a.recorded_at < v_to)
               AND (coalesce(p_operator, '') = '' OR a.operator_id = p_operator)
               AND (coalesce(p_task, '') = '' OR a.task = p_task)))::integer::text,
        false);
    PERFORM console_record_access('조회', NULL, 0,
        format('bp_SelectAccessLog from %s to %s, operator %s, task %s',
               coalesce(nullif(p_from, ''), '-'), coalesce(nullif(p_to, ''), '-'),
               coalesce(nullif(p_operator, ''), '-'), coalesce(nullif(p_task, ''), '-')));
END $$;

-- ----------------------------------------------------------------------------
-- The monthly review (tolvane-db access-report), the owner's alone. Its
-- settings in console_settings: access_time_zone ('Asia/Seoul'),
-- access_service_hours ('08:00-22:00'), access_daily_subjects (1000),
-- access_retention_days (730).

CREATE OR REPLACE FUNCTION access_report_zone()
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT value FROM console_settings WHERE key = 'access_time_zone'),
                    'Asia/Seoul');
$$;

CREATE OR REPLACE FUNCTION access_retention_days()
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT greatest(coalesce((SELECT value::integer FROM console_settings
                               WHERE key = 'access_retention_days'), 730), 365);
$$;

-- Per operator (or identifier tried) over the month "YYYY-MM", in the
-- service's time zone.
CREATE OR REPLACE FUNCTION access_report_operators(p_month text)
RETURNS TABLE (operator_id text, logins bigint, failed_logins bigint, locks bigint,
               subjects_read bigint, downloads bigint, outside_hours bigint,
               days_over_threshold bigint, new_addresses text)
LANGUAGE sql STABLE AS $$
    WITH setting AS (
        SELECT (p_month || '-01')::date AS first_day,
               access_report_zone() AS zone,
               split_part(coalesce((SELECT value FROM console_settings
                                     WHERE key = 'access_service_hours'), '08:00-22:00'),
                          '-', 1)::time AS opens,
               split_part(coalesce((SELECT value FROM console_settings
                                     WHERE key = 'access_service_hours'), '08:00-22:00'),
                          '-', 2)::time AS closes,
               coalesce((SELECT value::integer FROM console_settings
                          WHERE key = 'access_daily_subjects'), 1000) AS threshold
    ), month AS (
        SELECT a.*, (a.recorded_at AT TIME ZONE s.zone) AS local_time
          FROM access_log a, setting s
         WHERE a.recorded_at >= s.first_day::timestamp AT TIME ZONE s.zone
           AND a.recorded_at < (s.first_day + interval '1 month')::timestamp AT TIME ZONE s.zone
    ), earlier AS (
        SELECT DISTINCT a.operator_id, a.client_address
          FROM access_log a, setting s
         WHERE a.recorded_at >= (s.first_day - interval '1 month')::timestamp AT TIME ZONE s.zone
           AND a.recorded_at < s.first_day::timestamp AT TIME ZONE s.zone
    ), days AS (
        SELECT m.operator_id, m.local_time::date AS day, sum(m.subject_count) AS subjects
          FROM month m WHERE m.task = '조회' GROUP BY 1, 2
    )
    SELECT m.operator_id,
           count(*) FILTER (WHERE m.task = '로그인'),
           count(*) FILTER (WHERE m.task = '로그인 실패'),
           count(*) FILTER (WHERE m.task = '잠금'),
           coalesce(sum(m.subject_count) FILTER (WHERE m.task = '조회'), 0),
           count(*) FILTER (WHERE m.task IN ('다운로드', '출력')),
           count(*) FILTER (WHERE m.local_time::time < s.opens OR m.local_time::time >= s.closes),
           (SELECT count(*) FROM days d WHERE d.operator_id IS NOT DISTINCT FROM m.operator_id
                                          AND d.subjects > s.threshold),
           coalesce((SELECT string_agg(DISTINCT n.client_address, ' ' ORDER BY n.client_address)
                       FROM month n
                      WHERE n.operator_id IS NOT DISTINCT FROM m.operator_id
                        AND NOT EXISTS (SELECT 1 FROM earlier e
                                         WHERE e.operator_id IS NOT DISTINCT FROM n.operator_id
                                           AND e.client_address = n.client_address)), '')
      FROM month m, setting s
     GROUP BY m.operator_id, s.opens, s.closes, s.threshold
     ORDER BY m.operator_id;
$$;

-- The month's downloads and copies, with their reasons.
CREATE OR REPLACE FUNCTION access_report_downloads(p_month text)
RETURNS TABLE (recorded_at timestamp(0), operator_id text, task text, subject_count integer,
               detail text, reason text, client_address text, workstation text)
LANGUAGE sql STABLE AS $$
    SELECT (a.recorded_at AT TIME ZONE access_report_zone())::timestamp(0), a.operator_id,
           a.task, a.subject_count, a.detail, coalesce(a.reason, ''), a.client_address,
           a.workstation
      FROM access_log a
     WHERE a.task IN ('다운로드', '출력')
       AND a.recorded_at >= (p_month || '-01')::date::timestamp AT TIME ZONE access_report_zone()
       AND a.recorded_at < ((p_month || '-01')::date + interval '1 month')::timestamp
                           AT TIME ZONE access_report_zone()
     ORDER BY a.access_code;
$$;

-- The report as lines of text, in order.
CREATE OR REPLACE FUNCTION access_report_text(p_month text)
RETURNS TABLE (line text)
LANGUAGE sql STABLE AS $$
    SELECT t.line FROM (
        SELECT 1 AS part, 0::bigint AS ord,
               format('Access records of %s, %s (times in %s; service hours %s; a day of more than %s data subjects read is marked)',
                      current_database(), p_month, access_report_zone(),
                      coalesce((SELECT value FROM console_settings
                                 WHERE key = 'access_service_hours'), '08:00-22:00'),
                      coalesce((SELECT value FROM console_settings
                                 WHERE key = 'access_daily_subjects'), '1000')) AS line
        UNION ALL SELECT 2, 0, ''
        UNION ALL SELECT 3, 0, format('%-20s %7s %7s %6s %14s %10s %14s %10s  %s', 'operator',
                                      'logins', 'failed', 'locks', 'subjects read', 'downloads',
                                      'outside hours', 'days over', 'new addresses')
        UNION ALL
        SELECT 4, row_number() OVER (),
               format('%-20s %7s %7s %6s %14s %10s %14s %10s  %s', coalesce(o.operator_id, '-'),
                      o.logins, o.failed_logins, o.locks, o.subjects_read, o.downloads,
                      o.outside_hours, o.days_over_threshold, o.new_addresses)
          FROM access_report_operators(p_month) o
        UNION ALL SELECT 5, 0, ''
        UNION ALL SELECT 6, 0, 'Downloads and copies, with their reasons:'
        UNION ALL
        SELECT 7, row_number() OVER (),
               format('  %s  %s  %s  %s rows  %s  reason: %s  (%s %s)', d.recorded_at,
                      d.operator_id, d.task, d.subject_count, d.detail, d.reason,
                      d.client_address, d.workstation)
          FROM access_report_downloads(p_month) d
        UNION ALL
        SELECT 8, 0, '  none' WHERE NOT EXISTS (SELECT 1 FROM access_report_downloads(p_month))
    ) t ORDER BY t.part, t.ord;
$$;
