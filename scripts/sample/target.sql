-- Target tables for the sample sessions of scripts/try.sh.
CREATE SCHEMA shop;
CREATE TABLE shop.customers (
    id          integer PRIMARY KEY,
    name        varchar(80) NOT NULL,
    email       text UNIQUE,
    country     char(2) NOT NULL DEFAULT 'NZ',
    vip         boolean NOT NULL DEFAULT false,
    credit      numeric(12,2),
    born        date,
    created_at  timestamptz NOT NULL DEFAULT now(),
    notes       text
);
CREATE TABLE shop.shipped_orders (
    order_id    bigint PRIMARY KEY,
    customer    varchar(80),
    state       text,
    ordered_at  timestamp(6),
    total       money
);
