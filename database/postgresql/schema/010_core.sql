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
