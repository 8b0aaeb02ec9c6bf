-- Benchmark datasets beside pgbench's tables. psql variables: rows (mixed),
-- tables and many_rows (the many_NN tables), upsert_rows (upsert).

-- Every common type; text with quotes, backslashes, tabs, line breaks and
-- non-ASCII letters; about one value in ten NULL; now and then empty text and
-- the float specials.
DROP TABLE IF EXISTS mixed;
CREATE TABLE mixed (
    id bigint PRIMARY KEY,
    qty integer,
    price numeric(14, 4),
    ratio double precision,
    note text,
    code varchar(40),
    made timestamp,
    stamped timestamptz,
    day date,
    active boolean,
    payload bytea,
    doc jsonb
);
INSERT INTO mixed
SELECT g,
       CASE WHEN g % 10 = 1 THEN NULL ELSE (g * 7919) % 2000001 - 1000000 END,
       CASE WHEN g % 10 = 2 THEN NULL ELSE round(((g * 104729) % 100000000) / 3.0, 4) END,
       CASE WHEN g % 10 = 3 THEN NULL
            WHEN g % 997 = 0 THEN 'NaN'::float8
            WHEN g % 991 = 0 THEN '-Infinity'::float8
            ELSE g / 7.0 * 1e-3 END,
       CASE WHEN g % 10 = 4 THEN NULL
            WHEN g % 50 = 0 THEN ''
            ELSE 'O''Brien "q" \ path\to' || E'\t' || 'tab' || E'\n' || 'Zürich Ærø łódź 日本 ' || g END,
       CASE WHEN g % 10 = 5 THEN NULL ELSE 'C-' || lpad((g % 100000)::text, 6, '0') END,
       CASE WHEN g % 10 = 6 THEN NULL
            ELSE timestamp '2000-01-01' + g * interval '1 minute 1.000123 second' END,
       CASE WHEN g % 10 = 7 THEN NULL
            ELSE timestamptz '2010-06-01 12:00:00+02' - g * interval '37.5 second' END,
       CASE WHEN g % 10 = 8 THEN NULL ELSE date '1970-01-01' + (g % 30000)::int END,
       CASE WHEN g % 10 = 9 THEN NULL ELSE g % 3 = 0 END,
       CASE WHEN g % 10 = 0 THEN NULL ELSE decode(md5(g::text), 'hex') END,
       CASE WHEN g % 20 = 10 THEN NULL
            ELSE jsonb_build_object('id', g, 'name', 'n"' || g, 'tags', jsonb_build_array(g % 7, 'a\b')) END
FROM generate_series(1::bigint, :rows) g;

-- Many small tables.
SET bench.tables = :'tables';
SET bench.many_rows = :'many_rows';
DO $$
DECLARE
    i int;
BEGIN
    FOR i IN 1 .. current_setting('bench.tables')::int LOOP
        EXECUTE format('DROP TABLE IF EXISTS %I', 'many_' || lpad(i::text, 2, '0'));
        EXECUTE format('CREATE TABLE %I (id int PRIMARY KEY, name text, amount numeric(12, 2),
                            created timestamptz, flag boolean)', 'many_' || lpad(i::text, 2, '0'));
        EXECUTE format('INSERT INTO %I SELECT g, ''name '' || g, (g * 31 %% 100000) / 100.0,
                            timestamptz ''2020-01-01 00:00:00+00'' + g * interval ''1 hour'', g %% 2 = 0
                        FROM generate_series(1, %s) g',
                       'many_' || lpad(i::text, 2, '0'), current_setting('bench.many_rows')::int);
    END LOOP;
END
$$;

-- The upsert source, shaped like pgbench_accounts; bench/copy.sh fills the
-- target with other values under half of these keys before every run.
DROP TABLE IF EXISTS upsert;
CREATE TABLE upsert (
    id int PRIMARY KEY,
    bid int,
    abalance int,
    filler char(84)
);
INSERT INTO upsert
SELECT g, (g - 1) / 100000 + 1, (g::bigint * 7919) % 20001 - 10000, md5(g::text)
FROM generate_series(1, :upsert_rows) g;
