-- Advertisements and events that the customer app shows: main
-- advertisements (kind 0), main pop-ups (1) and category pop-ups (2).
CREATE TABLE events (
    event_code    serial PRIMARY KEY,
    title         text NOT NULL DEFAULT '',
    image_file    text NOT NULL DEFAULT '',   -- file name on the picture server, or empty
    body_text     text NOT NULL DEFAULT '',   -- the customer app's second line
    start_at      timestamp(0) NOT NULL,
    end_at        timestamp(0) NOT NULL,
    advertise     integer NOT NULL DEFAULT 0, -- 1 shows it
    category_code integer NOT NULL DEFAULT 0, -- 0: every category
    kind          integer NOT NULL DEFAULT 0
                  CONSTRAINT events_kind_known CHECK (kind BETWEEN 0 AND 2),
    priority      integer NOT NULL DEFAULT 0, -- kept for the customer app
    region        text NOT NULL DEFAULT '전체'
);
-- Codes of their own range: an advertisement code is never also a shop's.
ALTER SEQUENCE events_event_code_seq RESTART WITH 501;
