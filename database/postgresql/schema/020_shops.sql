-- Shops, their paid power-link listings, and their menus.

-- True when a name holds something besides blanks (the full-width blank of
-- Korean input and the other Unicode ones included).
CREATE OR REPLACE FUNCTION has_text(p_text text)
RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT p_text ~ '[^\s\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]';
$$;

-- A deleted shop keeps its row, marked with the time of its deletion: its
-- payments, calls and balance movements still name it, and the statistics
-- still count them under its category. Every list and editor leaves it out.
CREATE TABLE shops (
    shop_code     serial PRIMARY KEY,
    shop_name     text NOT NULL DEFAULT '',
    owner         text NOT NULL DEFAULT '',
    phone         text NOT NULL DEFAULT '',
    mobile        text NOT NULL DEFAULT '',
    category_code integer NOT NULL DEFAULT 0,
    fee           integer NOT NULL DEFAULT 0,
    fee_unit      integer NOT NULL DEFAULT 0,   -- 0 percent, otherwise won
    points        integer NOT NULL DEFAULT 0,
    points_unit   integer NOT NULL DEFAULT 0,   -- 0 percent, otherwise won
    content_fee   integer NOT NULL DEFAULT 0,   -- monthly content usage fee, won
    address       text NOT NULL DEFAULT '',
    memo          text NOT NULL DEFAULT '',
    ad_text       text NOT NULL DEFAULT '',
    homepage      text NOT NULL DEFAULT '',
    image_url     text NOT NULL DEFAULT '',
    map_y         integer NOT NULL DEFAULT 0,   -- latitude in millionths of a degree
    map_x         integer NOT NULL DEFAULT 0,   -- longitude in millionths of a degree
    registered_at timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    updated_at    timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    deleted_at    timestamp(0)                  -- NULL while the shop is live
);
CREATE INDEX shops_category ON shops (category_code);

CREATE TABLE power_links (
    power_link_code serial PRIMARY KEY,
    shop_code       integer NOT NULL REFERENCES shops ON DELETE CASCADE,
    start_at        timestamp(0) NOT NULL,
    end_at          timestamp(0) NOT NULL,
    advertise       integer NOT NULL DEFAULT 0,  -- 1 shows the listing
    ad_order        integer NOT NULL DEFAULT 0
);
CREATE INDEX power_links_shop ON power_links (shop_code);

CREATE TABLE menu_groups (
    group_code  serial PRIMARY KEY,
    shop_code   integer NOT NULL REFERENCES shops ON DELETE CASCADE,
    group_name  text NOT NULL CONSTRAINT menu_groups_name_given CHECK (has_text(group_name)),
    group_order integer NOT NULL DEFAULT 0
);
-- One group of a name per shop, also when two consoles add it at once.
CREATE UNIQUE INDEX menu_groups_shop_name ON menu_groups (shop_code, group_name);

CREATE TABLE menus (
    menu_code   serial PRIMARY KEY,
    shop_code   integer NOT NULL REFERENCES shops ON DELETE CASCADE,
    menu_number integer NOT NULL DEFAULT 0,
    group_code  integer REFERENCES menu_groups ON DELETE SET NULL,
    menu_name   text NOT NULL DEFAULT '',
    price       integer NOT NULL DEFAULT 0,
    image_file  text NOT NULL DEFAULT ''       -- file name on the picture server, or empty
);
CREATE INDEX menus_shop ON menus (shop_code);
