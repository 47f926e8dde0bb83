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
