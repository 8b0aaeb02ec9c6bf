/*
 * Supplies a schema script rich in table features with a few rows each, the order to load its
 * tables in, and a text description of a database's public schema built from catalog queries.
 * Tests load the script into a source, copy it, then compare DescribeSchema of both sides; the
 * description leaves out object names and the enum's schema so that only structure is compared.
 */
#include "support/USchemaFixture.h"

#include <algorithm>
#include <regex>

const char* SchemaFixtureSql() {
    // shared_seq starts at 100, so the three customers get ids 100, 101 and 102 (Bob's referrer is
    // Ann, Cy's is Bob) and the two products continue with 103 and 104. Cy is set inactive after
    // the insert, so the partial unique index holds only two rows. Both bookings cover the same
    // range, yet the exclusion passes because the second is cancelled. dept rows have no head,
    // which MATCH FULL accepts. The materialized view is created last, so it counts one customer
    // each for happy, ok (Bob's default) and sad.
    return R"(
create schema kinds;
create type kinds.mood as enum ('sad', 'ok', 'happy');
create domain posint as integer check (value > 0);
create domain email as text collate "C" constraint email_at check (value like '%@%');
create sequence shared_seq start 100;

create table customers (
  id int primary key default nextval('shared_seq'),
  email email not null,
  name text collate "C" not null,
  active boolean not null default true,
  mood kinds.mood default 'ok',
  moods kinds.mood[],
  score posint,
  referrer int references customers (id) on delete set null,
  name_len int generated always as (length(name)) stored,
  constraint customers_name_check check (name <> '')
);
create unique index customers_email_active on customers (lower(email)) where active;
comment on table customers is 'People who buy';
comment on column customers.email is 'Where to write';

create table products (
  sku text not null,
  id int default nextval('shared_seq'),
  title text,
  doc tsvector,
  price numeric(10,2) check (price >= 0),
  code text,
  primary key (id),
  unique (sku) include (title),
  unique nulls not distinct (code)
);
create index products_price_desc on products (price desc nulls last);
create index products_doc on products using gist (doc);

create table bookings (
  room int not null,
  during tsrange not null,
  cancelled boolean not null default false,
  exclude using gist (during with &&) where (not cancelled)
);

create table payments (
  payment_id int,
  payment_date date,
  customer_id int not null references customers on update cascade on delete restrict,
  amount numeric(8,2),
  primary key (payment_date, payment_id)
) partition by range (payment_date);
create table payments_2023 partition of payments for values from ('2023-01-01') to ('2024-01-01');
create table payments_2024 partition of payments for values from ('2024-01-01') to ('2025-01-01');

create unlogged table scratch (k text primary key, v text);

create table dept (id int primary key, name text, head_id int);
create table staff (id int primary key, dept_id int references dept deferrable initially deferred);
alter table dept add constraint dept_head foreign key (head_id) references staff match full;

insert into customers (email, name, mood, moods, score, referrer) values
  ('a@x', 'Ann', 'happy', '{ok,sad}', 3, null), ('b@x', 'Bob', default, null, null, 100),
  ('c@x', 'Cy', 'sad', '{}', 1, 101);
update customers set active = false where name = 'Cy';
insert into products (sku, title, doc, price, code) values
  ('s1', 'One', to_tsvector('simple', 'red apple'), 1.50, null), ('s2', 'Two', null, null, 'c');
insert into bookings values (1, '[2024-01-01,2024-01-02)', false), (1, '[2024-01-01,2024-01-02)', true);
insert into payments values (1, '2023-05-01', 100, 9.99), (2, '2024-02-01', 101, 5),
  (1, '2024-03-01', 100, null);
insert into scratch values ('k', 'v');
insert into dept values (1, 'Ops', null), (2, 'Lab', null);
insert into staff values (10, 1), (11, 2);
create materialized view customer_moods as select mood, count(*) as n from customers group by mood;
)";
}

std::vector<std::string> SchemaFixtureTables() {
    return {"customers", "products", "bookings", "payments", "scratch",
            "staff",     "dept",     "customer_moods"};
}

namespace {
// One query per kind of object; each picks only what the description compares. The table query
// turns relkind m into r so a materialized view reads as a table. The column query skips system
// columns (attnum > 0) and dropped ones. The constraint query gives type and definition but not
// the name, and the index query cuts the index name out of its definition, so "CREATE UNIQUE INDEX
// customers_email_active ON ..." becomes "CREATE UNIQUE INDEX ON ...". Enum labels are listed in
// their sort order.
const char* const SchemaQueries[] = {
    // Tables.
    "select c.relname, translate(c.relkind::text, 'm', 'r'), c.relpersistence,"
    " pg_get_partkeydef(c.oid), pg_get_expr(c.relpartbound, c.oid),"
    " obj_description(c.oid, 'pg_class') from pg_class c"
    " where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', 'm')",
    // Columns.
    "select c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,"
    " pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated, co.collname,"
    " col_description(c.oid, a.attnum) from pg_attribute a join pg_class c on c.oid = a.attrelid"
    " left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum"
    " left join pg_collation co on co.oid = a.attcollation and a.attcollation <> 100"
    " where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', 'm')"
    " and a.attnum > 0 and not a.attisdropped",
    // Constraints.
    "select c.relname, k.contype, pg_get_constraintdef(k.oid), k.conislocal,"
    " obj_description(k.oid, 'pg_constraint') from pg_constraint k"
    " join pg_class c on c.oid = k.conrelid where c.relnamespace = 'public'::regnamespace",
    // Indexes.
    "select c.relname, regexp_replace(pg_get_indexdef(x.indexrelid), 'INDEX \\S+ ON', 'INDEX ON')"
    " from pg_index x join pg_class c on c.oid = x.indrelid"
    " where c.relnamespace = 'public'::regnamespace",
    // Enum and domain types.
    "select t.typname, t.typtype, format_type(t.typbasetype, t.typtypmod), t.typnotnull,"
    " (select string_agg(enumlabel, ',' order by enumsortorder) from pg_enum"
    "  where enumtypid = t.oid),"
    " (select string_agg(pg_get_constraintdef(k.oid), ',') from pg_constraint k"
    "  where k.contypid = t.oid) from pg_type t"
    " where t.typtype in ('e', 'd') and t.typnamespace not in"
    " ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)",
};
} // namespace

// Each query's lines are sorted on their own and then appended in query order, so catalog row
// order does not matter while tables, columns, constraints, indexes and types stay in separate
// runs.
std::vector<std::string> DescribeSchema(const TTestDatabase& db) {
    // Removes every "kinds." in a line, so a column typed kinds.mood reads as mood whichever
    // schema the enum lands in.
    static const std::regex typeSchema("kinds\\.");
    std::vector<std::string> lines;
    for (const char* sql : SchemaQueries) {
        std::vector<std::string> part;
        for (const TTestRow& row : db.Query(sql)) {
            std::string line;
            // Every value is followed by "|" and NULL is written "<NULL>", so a row ("scratch",
            // "u", NULL) becomes "scratch|u|<NULL>|" and an empty value stays distinct from NULL.
            for (const auto& value : row)
                line += (value ? *value : std::string("<NULL>")) + "|";
            part.push_back(std::regex_replace(line, typeSchema, ""));
        }
        std::sort(part.begin(), part.end());
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}
