#include "server/Migrations.h"

namespace velmora {

namespace {

constexpr Migration Steps[] = {
    {1,
     R"sql(
CREATE TABLE results (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    program     TEXT NOT NULL,
    day         TEXT NOT NULL,
    points      INTEGER NOT NULL CHECK (points BETWEEN 0 AND 99999999),
    seconds     INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 86400),
    note        TEXT NOT NULL,
    email       TEXT NOT NULL,
    time_of_day TEXT NOT NULL,
    genre       TEXT NOT NULL,
    hidden      INTEGER NOT NULL DEFAULT 0,
    received    TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')),
    UNIQUE (name, program, day, points, seconds, note, email, time_of_day, genre)
);
CREATE INDEX results_best ON results (points DESC, id) WHERE hidden = 0;
CREATE INDEX results_genre_best ON results (genre, points DESC, id) WHERE hidden = 0;
CREATE TABLE place_counts (
    level INTEGER NOT NULL,
    node  INTEGER NOT NULL,
    n     INTEGER NOT NULL,
    PRIMARY KEY (level, node)
) WITHOUT ROWID;
CREATE TRIGGER results_counted AFTER INSERT ON results WHEN NEW.hidden = 0 BEGIN
    INSERT INTO place_counts (level, node, n) VALUES
        (0, NEW.points, 1), (1, NEW.points >> 4, 1), (2, NEW.points >> 8, 1),
        (3, NEW.points >> 12, 1), (4, NEW.points >> 16, 1), (5, NEW.points >> 20, 1),
        (6, NEW.points >> 24, 1)
    ON CONFLICT (level, node) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER results_uncounted AFTER UPDATE OF hidden ON results
WHEN OLD.hidden = 0 AND NEW.hidden <> 0 BEGIN
    UPDATE place_counts SET n = n - 1 WHERE level = 0 AND node = OLD.points;
    UPDATE place_counts SET n = n - 1 WHERE level = 1 AND node = OLD.points >> 4;
    UPDATE place_counts SET n = n - 1 WHERE level = 2 AND node = OLD.points >> 8;
    UPDATE place_counts SET n = n - 1 WHERE level = 3 AND node = OLD.points >> 12;
    UPDATE place_counts SET n = n - 1 WHERE level = 4 AND node = OLD.points >> 16;
    UPDATE place_counts SET n = n - 1 WHERE level = 5 AND node = OLD.points >> 20;
    UPDATE place_counts SET n = n - 1 WHERE level = 6 AND node = OLD.points >> 24;
END;
)sql",
     // Results arrive in batches of one statement each, several at once
     // from several servers, so the counts are kept per statement and split
     // over four shards: each server's writing connection takes the next
     // shard in turn (velmora.shard, from place_shards), others go by their
     // process id. Up to four servers' batches then never wait for each
     // other's row locks (held until the commit's flush), and within a shard
     // every batch updates its nodes in one order, (level, node), so none
     // wait in a circle. A place sums the shards. Half of each page is left free so that a count's new
     // version stays beside its neighbours, which a place reads together.
     R"sql(
CREATE TABLE results (
    id          bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name        text NOT NULL,
    program     text NOT NULL,
    day         text NOT NULL,
    points      integer NOT NULL CHECK (points BETWEEN 0 AND 99999999),
    seconds     integer NOT NULL CHECK (seconds BETWEEN 0 AND 86400),
    note        text NOT NULL,
    email       text NOT NULL,
    time_of_day text NOT NULL,
    genre       text NOT NULL,
    hidden      boolean NOT NULL DEFAULT false,
    received    timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT results_same UNIQUE (name, program, day, points, seconds, note, email, time_of_day, genre)
);
CREATE INDEX results_best ON results (points DESC, id) WHERE NOT hidden;
CREATE INDEX results_genre_best ON results (genre, points DESC, id) WHERE NOT hidden;
CREATE TABLE place_counts (
    level smallint NOT NULL,
    node  integer NOT NULL,
    shard smallint NOT NULL,
    n     bigint NOT NULL,
    PRIMARY KEY (level, node, shard)
) WITH (fillfactor = 50);
CREATE SEQUENCE place_shards;
CREATE FUNCTION place_shard() RETURNS smallint LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting('velmora.shard', true), '')::smallint,
                    (pg_backend_pid() % 4)::smallint)
$$;
CREATE FUNCTION results_count_inserted() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO place_counts (level, node, shard, n)
    SELECT l.level, r.points >> (4 * l.level), place_shard(), count(*)
    FROM inserted r CROSS JOIN generate_series(0, 6) AS l (level)
    WHERE NOT r.hidden
    GROUP BY 1, 2
    ORDER BY 1, 2
    ON CONFLICT (level, node, shard) DO UPDATE SET n = place_counts.n + EXCLUDED.n;
    RETURN NULL;
END
$$;
CREATE FUNCTION results_count_hidden() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO place_counts (level, node, shard, n)
    SELECT l.level, o.points >> (4 * l.level), place_shard(), -count(*)
    FROM old_rows o JOIN new_rows w ON w.id = o.id CROSS JOIN generate_series(0, 6) AS l (level)
    WHERE NOT o.hidden AND w.hidden
    GROUP BY 1, 2
    ORDER BY 1, 2
    ON CONFLICT (level, node, shard) DO UPDATE SET n = place_counts.n + EXCLUDED.n;
    RETURN NULL;
END
$$;
CREATE TRIGGER results_counted AFTER INSERT ON results
    REFERENCING NEW TABLE AS inserted
    FOR EACH STATEMENT EXECUTE FUNCTION results_count_inserted();
CREATE TRIGGER results_uncounted AFTER UPDATE ON results
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION results_count_hidden();
)sql"},
    // The count tree made 256-way: a result updates four counts instead of
    // seven, and a place sums at most 255 nodes a level. The counts are made
    // again from the shown results.
    {2,
     R"sql(
DROP TRIGGER results_counted;
DROP TRIGGER results_uncounted;
DELETE FROM place_counts;
INSERT INTO place_counts (level, node, n)
SELECT l.level, r.points >> (8 * l.level), COUNT(*)
FROM results r, (SELECT 0 AS level UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) l
WHERE r.hidden = 0
GROUP BY 1, 2;
CREATE TRIGGER results_counted AFTER INSERT ON results WHEN NEW.hidden = 0 BEGIN
    INSERT INTO place_counts (level, node, n) VALUES
        (0, NEW.points, 1), (1, NEW.points >> 8, 1), (2, NEW.points >> 16, 1), (3, NEW.points >> 24, 1)
    ON CONFLICT (level, node) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER results_uncounted AFTER UPDATE OF hidden ON results
WHEN OLD.hidden = 0 AND NEW.hidden <> 0 BEGIN
    UPDATE place_counts SET n = n - 1 WHERE level = 0 AND node = OLD.points;
    UPDATE place_counts SET n = n - 1 WHERE level = 1 AND node = OLD.points >> 8;
    UPDATE place_counts SET n = n - 1 WHERE level = 2 AND node = OLD.points >> 16;
    UPDATE place_counts SET n = n - 1 WHERE level = 3 AND node = OLD.points >> 24;
END;
)sql",
     // Other servers' writes wait while the counts are made again. (Each
     // writing connection now takes one of eight shards in turn; any other
     // still goes by its process id.)
     R"sql(
LOCK TABLE results, place_counts IN SHARE ROW EXCLUSIVE MODE;
CREATE OR REPLACE FUNCTION results_count_inserted() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO place_counts (level, node, shard, n)
    SELECT l.level, r.points >> (8 * l.level), place_shard(), count(*)
    FROM inserted r CROSS JOIN generate_series(0, 3) AS l (level)
    WHERE NOT r.hidden
    GROUP BY 1, 2
    ORDER BY 1, 2
    ON CONFLICT (level, node, shard) DO UPDATE SET n = place_counts.n + EXCLUDED.n;
    RETURN NULL;
END
$$;
CREATE OR REPLACE FUNCTION results_count_hidden() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO place_counts (level, node, shard, n)
    SELECT l.level, o.points >> (8 * l.level), place_shard(), -count(*)
    FROM old_rows o JOIN new_rows w ON w.id = o.id CROSS JOIN generate_series(0, 3) AS l (level)
    WHERE NOT o.hidden AND w.hidden
    GROUP BY 1, 2
    ORDER BY 1, 2
    ON CONFLICT (level, node, shard) DO UPDATE SET n = place_counts.n + EXCLUDED.n;
    RETURN NULL;
END
$$;
DELETE FROM place_counts;
INSERT INTO place_counts (level, node, shard, n)
SELECT l.level, r.points >> (8 * l.level), 0, count(*)
FROM results r CROSS JOIN generate_series(0, 3) AS l (level)
WHERE NOT r.hidden
GROUP BY 1, 2;
)sql"},
    // Every change of the results tells each listening server, at its
    // commit, that its table pages may have changed.
    {3, R"sql(SELECT 1;)sql",
     R"sql(
CREATE OR REPLACE FUNCTION results_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('velmora_results', '');
    RETURN NULL;
END
$$;
CREATE TRIGGER results_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON results
    FOR EACH STATEMENT EXECUTE FUNCTION results_changed();
)sql"},
};

} // namespace

std::span<const Migration> Migrations() {
    return Steps;
}

const char* MigrationTableSql(SqlDialect dialect) {
    if (dialect == SqlDialect::Sqlite)
        return R"sql(
CREATE TABLE IF NOT EXISTS schema_migrations (
    version    INTEGER PRIMARY KEY,
    applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now'))
))sql";
    return R"sql(
CREATE TABLE IF NOT EXISTS schema_migrations (
    version    integer PRIMARY KEY,
    applied_at timestamptz NOT NULL DEFAULT now()
))sql";
}

void ApplyMigrations(SqlDialect dialect, std::int64_t current, const std::function<void(const char*)>& exec,
                     const std::function<void(int)>& record) {
    for (const Migration& m : Migrations()) {
        if (m.Version <= current)
            continue;
        exec(m.For(dialect));
        record(m.Version);
    }
}

} // namespace velmora
