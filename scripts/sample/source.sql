-- A small shop database: several related tables of varied types and a few
-- thousand rows, for trying Rowferry and for its end-to-end tests.
-- Deterministic: the same rows on every run.
DROP SCHEMA IF EXISTS shop CASCADE;
CREATE SCHEMA shop;
SET search_path = shop;
SELECT setseed(0.42);

CREATE TYPE order_state AS ENUM ('new', 'paid', 'shipped', 'cancelled');

CREATE TABLE customers (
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

CREATE TABLE products (
    sku         text PRIMARY KEY,
    title       varchar(120) NOT NULL,
    price       numeric(10,2) NOT NULL CHECK (price >= 0),
    weight_kg   double precision,
    tags        text[],
    attributes  jsonb,
    thumbnail   bytea,
    uid         uuid NOT NULL DEFAULT gen_random_uuid()
);

CREATE TABLE orders (
    id          bigserial PRIMARY KEY,
    customer_id integer NOT NULL REFERENCES customers(id),
    state       order_state NOT NULL DEFAULT 'new',
    ordered_at  timestamp(6) NOT NULL,
    ship_window interval,
    client_ip   inet,
    total       money
);
CREATE INDEX orders_customer_idx ON orders(customer_id);

CREATE TABLE order_items (
    order_id    bigint NOT NULL REFERENCES orders(id),
    line_no     smallint NOT NULL,
    sku         text NOT NULL REFERENCES products(sku),
    quantity    integer NOT NULL,
    unit_price  numeric(10,2) NOT NULL,
    PRIMARY KEY (order_id, line_no)
);

CREATE TABLE events (
    id          integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    happened_at timestamptz(3) NOT NULL,
    kind        varchar(30) NOT NULL,
    payload     json,
    ratio       real,
    at_time     time,
    at_timetz   timetz,
    flags       bit(8),
    mac         macaddr
);

INSERT INTO customers (id, name, email, country, vip, credit, born, created_at, notes)
SELECT i,
       (ARRAY['Aroha', 'Björn', 'Chloé', 'Dmitri', 'Eleni', 'Fatima', 'Grace', 'Hiro'])[1 + i % 8]
           || ' ' || (ARRAY['O''Brien', 'Ngata', 'Müller', 'Smith', 'Kowalski', 'García'])[1 + i % 6],
       CASE WHEN i % 17 = 0 THEN NULL ELSE 'customer' || i || '@example.org' END,
       (ARRAY['NZ', 'AU', 'DE', 'FR', 'JP', 'US'])[1 + i % 6],
       i % 11 = 0,
       CASE WHEN i % 9 = 0 THEN NULL ELSE round((random() * 10000)::numeric, 2) END,
       DATE '1950-01-01' + (i * 37 % 20000),
       TIMESTAMPTZ '2020-01-01 00:00:00+00' + i * INTERVAL '3 hours 7 minutes 11.123456 seconds',
       CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN E'line one\nline two'
                  WHEN 3 THEN E'tab\there, quote " and back\\slash' ELSE 'plain' END
FROM generate_series(1, 1500) AS i;

INSERT INTO products (sku, title, price, weight_kg, tags, attributes, thumbnail)
SELECT 'SKU-' || lpad(i::text, 5, '0'),
       'Product ' || i || CASE WHEN i % 7 = 0 THEN ' «special»' ELSE '' END,
       round((1 + random() * 500)::numeric, 2),
       CASE WHEN i % 13 = 0 THEN NULL WHEN i % 50 = 0 THEN 'NaN'::float8 ELSE random() * 20 END,
       ARRAY['tag' || (i % 4), 'tag' || (i % 9)],
       jsonb_build_object('colour', (ARRAY['red', 'green', 'blue'])[1 + i % 3], 'size', i % 40),
       CASE WHEN i % 3 = 0 THEN NULL ELSE decode(md5(i::text), 'hex') END
FROM generate_series(1, 400) AS i;

INSERT INTO orders (customer_id, state, ordered_at, ship_window, client_ip, total)
SELECT 1 + (i * 7) % 1500,
       (ARRAY['new', 'paid', 'shipped', 'cancelled'])[1 + i % 4]::order_state,
       TIMESTAMP '2023-03-01 08:00:00' + i * INTERVAL '17 minutes 3.000001 seconds',
       CASE WHEN i % 6 = 0 THEN NULL ELSE make_interval(days => i % 10, hours => i % 24) END,
       ('10.' || (i % 250) || '.' || (i % 200) || '.' || (1 + i % 250))::inet,
       (i % 1000)::numeric::money
FROM generate_series(1, 3000) AS i;

INSERT INTO order_items (order_id, line_no, sku, quantity, unit_price)
SELECT o.id, l, 'SKU-' || lpad((1 + (o.id * l) % 400)::text, 5, '0'), 1 + (o.id + l) % 5,
       round((1 + random() * 500)::numeric, 2)
FROM orders o, generate_series(1, 3) AS l
WHERE l <= 1 + o.id % 3;

INSERT INTO events (happened_at, kind, payload, ratio, at_time, at_timetz, flags, mac)
SELECT TIMESTAMPTZ '2024-06-01 00:00:00+12' + i * INTERVAL '1 minute 0.5 seconds',
       (ARRAY['login', 'view', 'purchase', 'logout'])[1 + i % 4],
       json_build_object('n', i, 'ok', i % 2 = 0),
       CASE WHEN i % 10 = 0 THEN NULL ELSE (i % 1000) / 7.0 END,
       TIME '00:00:00' + i * INTERVAL '13 seconds',
       (TIME '12:00:00' + i * INTERVAL '1 second')::timetz,
       (i % 256)::bit(8),
       ('08:00:2b:01:02:' || lpad(to_hex(i % 256), 2, '0'))::macaddr
FROM generate_series(1, 2000) AS i;

ANALYZE;

CREATE VIEW vip_customers AS
    SELECT id, name, email, country, credit FROM customers WHERE vip;
