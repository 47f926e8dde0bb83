-- The tables of the console's first release: operators, categories and the
-- console's settings; shops, their power links and menus; customers, their
-- points, the shops' prepaid balances, calls and bad-customer registers;
-- advertisements; payments.
--
-- A migration runs once, inside the transaction that records it in
-- schema_migrations (database/tolvane-db). Once released it never changes: a
-- change to the tables is a new migration after the last one.

-- ----------------------------------------------------------------------------

-- Core tables: operators, categories and the console's settings.
CREATE EXTENSION IF NOT EXISTS pgcrypto;

-- Operators who may log in to the console. Passwords are kept only as
-- bcrypt hashes (pgcrypto's crypt with gen_salt('bf')).
CREATE TABLE operators (
    operator_id   text PRIMARY KEY,
    password_hash text NOT NULL,
    name          text NOT NULL DEFAULT ''
);

-- Food categories. display_order decides the order in which the console
-- lists them; it is independent of the code on purpose.
CREATE TABLE categories (
    code          smallint PRIMARY KEY,
    name          text NOT NULL,
    display_order integer NOT NULL
);

-- Values the database keeps for the console (required console version,
-- file-server base address, …).
CREATE TABLE console_settings (
    key   text PRIMARY KEY,
    value text NOT NULL
);

-- ----------------------------------------------------------------------------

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

-- ----------------------------------------------------------------------------

-- Customers and their points (적립금), the shops' prepaid balances (충전금),
-- the calls customers place to shops through the service, and each shop's
-- register of bad customers. A shop is never deleted from under them (see
-- shops.deleted_at): a deletion that would take them along is refused.

CREATE TABLE customers (
    customer_code serial PRIMARY KEY,
    customer_name text NOT NULL DEFAULT '',
    mobile        text NOT NULL DEFAULT '',
    use_count     integer NOT NULL DEFAULT 0,   -- orders, counted by the ordering service
    point_balance integer NOT NULL DEFAULT 0,   -- won; may be negative after a take-back
    registered_at timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    last_used_at  timestamp(0),                 -- NULL until the first order
    address       text NOT NULL DEFAULT '',
    memo          text NOT NULL DEFAULT '',
    email         text NOT NULL DEFAULT ''
);
-- Customer codes start far above the shop codes, so that a customer's code
-- used where a shop's belongs (or the reverse) finds nothing.
ALTER SEQUENCE customers_customer_code_seq START WITH 10001 RESTART;

-- Every change of a customer's points, with the balance it left. The balance
-- moves in code order: the latest movement's balance is the customer's
-- point_balance.
CREATE TABLE point_movements (
    movement_code serial PRIMARY KEY,
    customer_code integer NOT NULL REFERENCES customers ON DELETE CASCADE,
    amount        integer NOT NULL,
    balance       integer NOT NULL,
    memo          text NOT NULL DEFAULT '',
    moved_at      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX point_movements_customer ON point_movements (customer_code, movement_code);

-- A shop's prepaid balance; the same rule ties it to its movements.
ALTER TABLE shops ADD COLUMN cash_balance integer NOT NULL DEFAULT 0;

CREATE TABLE cash_movements (
    movement_code serial PRIMARY KEY,
    shop_code     integer NOT NULL REFERENCES shops,
    amount        integer NOT NULL,
    balance       integer NOT NULL,
    memo          text NOT NULL DEFAULT '',
    moved_at      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX cash_movements_shop ON cash_movements (shop_code, movement_code);

-- Calls recorded by the ordering service: the number the customer called
-- from and the shop's number that was called, as they were at the time.
CREATE TABLE calls (
    call_code      serial PRIMARY KEY,
    customer_code  integer NOT NULL REFERENCES customers ON DELETE CASCADE,
    shop_code      integer NOT NULL REFERENCES shops,
    customer_phone text NOT NULL DEFAULT '',
    shop_phone     text NOT NULL DEFAULT '',
    called_at      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX calls_shop ON calls (shop_code, called_at);
CREATE INDEX calls_customer ON calls (customer_code, called_at);

-- A shop's bad customers. A release keeps the registration with its time;
-- a customer may be registered again afterwards, but only once at a time.
-- A deleted shop's register stays as it was, out of sight and unchangeable:
-- a complaint and its reason are worth keeping, and they bar nothing once
-- the shop takes no orders.
CREATE TABLE bad_customers (
    registration_code serial PRIMARY KEY,
    shop_code         integer NOT NULL REFERENCES shops,
    customer_code     integer NOT NULL REFERENCES customers ON DELETE CASCADE,
    reason            text NOT NULL DEFAULT '',
    registered_at     timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    released_at       timestamp(0)
);
CREATE UNIQUE INDEX bad_customers_registered ON bad_customers (shop_code, customer_code)
    WHERE released_at IS NULL;
CREATE INDEX bad_customers_customer ON bad_customers (customer_code);

-- ----------------------------------------------------------------------------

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

-- ----------------------------------------------------------------------------

-- Payments made through the service, by shop; the statistics count them by
-- the shop's category, a deleted shop's too.
CREATE TABLE payments (
    payment_code serial PRIMARY KEY,
    shop_code    integer NOT NULL REFERENCES shops,
    amount       integer NOT NULL,
    paid_at      timestamp(0) NOT NULL DEFAULT localtimestamp(0)
);
CREATE INDEX payments_paid_at ON payments (paid_at);
CREATE INDEX calls_called_at ON calls (called_at);
