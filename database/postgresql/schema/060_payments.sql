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
