-- Advertisements and events.

-- The advertisements of one kind, newest first. p_kind_index is the
-- position in the console's kind chooser: 0 every kind, 1 to 3 the kinds 0
-- to 2. The picture's address is the console's image_base_url followed by
-- the file name, or empty without a picture.
CREATE OR REPLACE FUNCTION bp_SelectEvent(p_kind_index integer)
RETURNS TABLE (event_code integer, title text, image_url text, body_text text,
               start_at timestamp(0), end_at timestamp(0), advertise integer,
               category_code integer, kind integer, priority integer, region text)
LANGUAGE sql AS $$
    SELECT console_require();
    SELECT e.event_code, e.title,
           CASE WHEN e.image_file = '' THEN ''
                ELSE coalesce((SELECT value FROM console_settings WHERE key = 'image_base_url'), '')
                     || e.image_file END,
           e.body_text, e.start_at, e.end_at, e.advertise, e.category_code, e.kind, e.priority,
           e.region
      FROM events e
     WHERE p_kind_index = 0 OR e.kind = p_kind_index - 1
     ORDER BY e.event_code DESC;
$$;

-- Deletions return how many rows went: 1, or 0 when there was none.
CREATE OR REPLACE FUNCTION bp_DelEvent(p_event_code integer)
RETURNS integer
LANGUAGE sql AS $$
    SELECT console_require('delete');
    WITH gone AS (DELETE FROM events WHERE event_code = p_event_code RETURNING 1)
    SELECT count(*)::integer FROM gone;
$$;

-- Registers (p_event_code 0) or changes an advertisement. The dates arrive
-- as "YYYY-MM-DD"; the period runs from the start of the first day to the
-- end of the last. Returns the advertisement's code, 0 when the one to
-- change does not exist, -1 for a kind other than the three (nothing is
-- stored: its banner would have no name the customer app looks for), -2
-- for an end before the start (a period no customer would ever see).
CREATE OR REPLACE FUNCTION bp_SetEvent(
    p_event_code integer, p_kind integer, p_category_code integer, p_advertise integer,
    p_start text, p_end text, p_title text, p_region text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    code integer;
    v_start timestamp(0) := p_start::date::timestamp(0);
    v_end timestamp(0) := p_end::date::timestamp(0) + interval '1 day' - interval '1 second';
BEGIN
    PERFORM console_require('shops');
    PERFORM console_check_length(p_title, 200, '제목'),
            console_check_length(p_region, 100, '지역');
    IF p_kind IS NULL OR p_kind NOT BETWEEN 0 AND 2 THEN
        RETURN -1;
    END IF;
    IF v_end < v_start THEN
        RETURN -2;
    END IF;
    IF p_event_code = 0 THEN
        INSERT INTO events (title, start_at, end_at, advertise, category_code, kind, region)
        VALUES (p_title, v_start, v_end, p_advertise, p_category_code, p_kind, p_region)
        RETURNING events.event_code INTO code;
        RETURN code;
    END IF;
    UPDATE events e
       SET title = p_title, start_at = v_start, end_at = v_end, advertise = p_advertise,
           category_code = p_category_code, kind = p_kind, region = p_region
     WHERE e.event_code = p_event_code
    RETURNING e.event_code INTO code;
    RETURN coalesce(code, 0);
END $$;

-- Records the file name of an advertisement's picture on the file server
-- (the bare name): the one the console gives the pictures of its kind
-- (MainEvent_, MainPopup_ or CategoryPopup_ and the code, .jpg), nothing
-- else. Returns 1, or 0 when there is no such advertisement or the name is
-- not its.
CREATE OR REPLACE FUNCTION bp_SetEventUrl(p_event_code integer, p_file_name text)
RETURNS integer
LANGUAGE sql AS $$
    SELECT console_require('shops');
    WITH changed AS (UPDATE events SET image_file = p_file_name
                      WHERE event_code = p_event_code
                        AND p_file_name = format('%s_%s.jpg',
                                                 (ARRAY['MainEvent', 'MainPopup',
                                                        'CategoryPopup'])[kind + 1],
                                                 event_code)
                      RETURNING 1)
    SELECT count(*)::integer FROM changed;
$$;
