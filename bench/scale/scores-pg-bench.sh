#!/usr/bin/env bash
# The world table at scale, side by side in one run: wrk on loopback against
# nginx serving static pages of the same sizes, velmora-scores on a
# PostgreSQL server of the run's own (initdb in a scratch directory, a Unix
# socket only) and on SQLite, each with a million results. The table page
# from one server; durable submissions from two page servers on one
# PostgreSQL together, and from one server on SQLite.
# Usage: bench/scale/scores-pg-bench.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${VELMORA_BENCH_SECONDS:-5}
rows=${VELMORA_BENCH_ROWS:-1000000}
wrk_args=(-t4 -c64 -d"${seconds}s" --latency --timeout 2s)

# On the build's disk, so that the databases' syncs reach a real disk.
scratch=$(mktemp -d "$build/scores-pg-bench.XXXXXX")
chmod 755 "$scratch"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
pgdir=$scratch/pg
mkdir -p "$pgdir"
chmod 700 "$pgdir"
as=()
if [ "$(id -u)" = 0 ]; then
  # postgres runs as no root: the scratch server as the postgres system user.
  chown postgres: "$pgdir"
  as=(runuser -u postgres --)
fi
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  [ -f "$scratch/nginx.pid" ] && kill "$(cat "$scratch/nginx.pid")" 2>/dev/null || true
  [ -f "$pgdir/data/postmaster.pid" ] && "${as[@]}" "$pgbin/pg_ctl" stop -D "$pgdir/data" -m fast -w -s || true
  sleep 0.2
  rm -rf "$scratch"
}
trap cleanup EXIT

. "$here/../server/wrk-nginx.sh"

echo "world table at scale: a PostgreSQL server in $pgdir"
"${as[@]}" "$pgbin/initdb" -D "$pgdir/data" -U velmora --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync \
  >"$scratch/initdb.log" 2>&1 || { cat "$scratch/initdb.log"; exit 1; }
cat >>"$pgdir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$pgdir'
port = 5432
max_connections = 300
shared_buffers = 512MB
max_wal_size = 4GB
fsync = on
synchronous_commit = on
CONF
"${as[@]}" "$pgbin/pg_ctl" start -D "$pgdir/data" -w -s -l "$pgdir/server.log"
psql=("$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$pgdir" -p 5432 -U velmora)
"${psql[@]}" -d postgres -c "CREATE DATABASE velmora"
pg="host=$pgdir port=5432 user=velmora dbname=velmora"
"$build/velmora-scores" --db "$pg" --export >/dev/null # the schema
echo "world table at scale: $rows results into PostgreSQL"
"${psql[@]}" -d velmora -v rows="$rows" -f "$here/fill.sql"
pg_count() { "${psql[@]}" -d velmora -tA -c "SELECT count(*) FROM results"; }

sqlite=
if [ -x "$build/bench/velmora_scores_fill" ]; then
  echo "world table at scale: $rows results into SQLite"
  sqlite=$scratch/world.db
  "$build/bench/velmora_scores_fill" "$sqlite" "$rows" 2>/dev/null
fi

# Starts velmora-scores on a database; sets port to where it listens.
start() {
  local log=$scratch/scores-$1.log
  "$build/velmora-scores" --db "$2" --listen 127.0.0.1:0 --limit 0 2>"$log" &
  pids+=($!)
  for _ in $(seq 200); do grep -q "in ascolto" "$log" && break; sleep 0.05; done
  port=$(sed -n 's/.*in ascolto su http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$log")
  [ -n "$port" ] || { echo "velmora-scores did not start"; cat "$log"; exit 1; }
}
start pg-a "$pg"; pg_a=$port
start pg-b "$pg"; pg_b=$port
[ -n "$sqlite" ] && { start sqlite "$sqlite"; sq=$port; }

# Static pages of the same sizes for nginx.
mkdir -p "$scratch/www"
curl -sf "http://127.0.0.1:$pg_a/velmora.asp" -o "$scratch/www/table-pg.html"
[ -n "$sqlite" ] && curl -sf "http://127.0.0.1:$sq/velmora.asp" -o "$scratch/www/table-sqlite.html"
curl -sf "http://127.0.0.1:$pg_a/velmora.asp?Nome=SIZE&Programma=Velmora_ABC&Data=05-03-2002&Punti=2500000&Tempo=42&Note=size&E_MAIL=x&Ora=09%3A07&Genere=Digimon" \
  -o "$scratch/www/thanks.html"
chmod -R a+rX "$scratch/www"
size() { wc -c <"$scratch/www/$1"; }

start_nginx "$scratch"
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/table-pg.html" -o /dev/null && break; sleep 0.05; done

run() { # NAME wrk-arguments...
  local name=$1; shift
  wrk "${wrk_args[@]}" "$@" >"$scratch/$name.out" 2>&1 || { cat "$scratch/$name.out"; exit 1; }
}
# Two wrk at once, one per page server, each with half the threads and connections.
# The run's name tells its results apart from every other run's.
run_two() { # NAME URL-A URL-B
  local name=$1
  wrk -t2 -c32 -d"${seconds}s" --latency --timeout 2s -s "$here/../server/submit.lua" "$2" -- "$name-A" >"$scratch/$name-a.out" 2>&1 &
  local a=$!
  wrk -t2 -c32 -d"${seconds}s" --latency --timeout 2s -s "$here/../server/submit.lua" "$3" -- "$name-B" >"$scratch/$name-b.out" 2>&1 &
  local b=$!
  wait $a && wait $b || { cat "$scratch/$name-a.out" "$scratch/$name-b.out"; exit 1; }
}

run nginx-table-pg "http://127.0.0.1:$nginx_port/table-pg.html"
run pg-table "http://127.0.0.1:$pg_a/velmora.asp"
if [ -n "$sqlite" ]; then
  run nginx-table-sqlite "http://127.0.0.1:$nginx_port/table-sqlite.html"
  run sqlite-table "http://127.0.0.1:$sq/velmora.asp"
fi
run nginx-thanks "http://127.0.0.1:$nginx_port/thanks.html"
# Submissions are measured after a run of them, once the databases' logs
# and indexes have reached their working state (a table built in one pass
# has its indexes packed full, so its first inserts split pages).
run_two pg-warm "http://127.0.0.1:$pg_a/velmora.asp" "http://127.0.0.1:$pg_b/velmora.asp"
pg_before=$(pg_count)
run_two pg-submit "http://127.0.0.1:$pg_a/velmora.asp" "http://127.0.0.1:$pg_b/velmora.asp"
pg_after=$(pg_count)
if [ -n "$sqlite" ]; then
  run sqlite-warm -s "$here/../server/submit.lua" "http://127.0.0.1:$sq/velmora.asp" -- sqlite-warm
  sq_before=$("$build/bench/velmora_scores_fill" "$sqlite" --count)
  run sqlite-submit -s "$here/../server/submit.lua" "http://127.0.0.1:$sq/velmora.asp" -- sqlite-submit
  sq_after=$("$build/bench/velmora_scores_fill" "$sqlite" --count)
fi

nt=$(rps "$scratch/nginx-table-pg.out"); pt=$(rps "$scratch/pg-table.out")
nh=$(rps "$scratch/nginx-thanks.out")
pa=$(rps "$scratch/pg-submit-a.out"); pb=$(rps "$scratch/pg-submit-b.out")
ps=$(awk -v a="$pa" -v b="$pb" 'BEGIN { print a + b }')
pg_answered=$(($(answered "$scratch/pg-submit-a.out") + $(answered "$scratch/pg-submit-b.out")))
pg_refused=$(( $(bad "$scratch/pg-submit-a.out" || true) + 0 + $(bad "$scratch/pg-submit-b.out" || true) + 0 ))
pg_p99=$(awk -v a="$(p99 "$scratch/pg-submit-a.out")" -v b="$(p99 "$scratch/pg-submit-b.out")" \
  'BEGIN { print (a > b ? a : b) }')

printf '\n%-52s %12s %8s %8s\n' "world table, $rows results ($(nproc) CPUs)" "requests/s" "p99 ms" "ratio"
printf '%-52s %12.0f %8s %8s\n' "nginx, static page of $(size table-pg.html) bytes" "$nt" \
  "$(p99 "$scratch/nginx-table-pg.out")" "1.00"
printf '%-52s %12.0f %8s %8s\n' "velmora-scores on PostgreSQL, table page" "$pt" "$(p99 "$scratch/pg-table.out")" \
  "$(ratio "$pt" "$nt")"
if [ -n "$sqlite" ]; then
  ns=$(rps "$scratch/nginx-table-sqlite.out"); st=$(rps "$scratch/sqlite-table.out")
  printf '%-52s %12.0f %8s %8s\n' "nginx, static page of $(size table-sqlite.html) bytes" "$ns" \
    "$(p99 "$scratch/nginx-table-sqlite.out")" "1.00"
  printf '%-52s %12.0f %8s %8s\n' "velmora-scores on SQLite, table page" "$st" "$(p99 "$scratch/sqlite-table.out")" \
    "$(ratio "$st" "$ns")"
fi
printf '%-52s %12.0f %8s %8s\n' "nginx, static page of $(size thanks.html) bytes" "$nh" \
  "$(p99 "$scratch/nginx-thanks.out")" "1.00"
printf '%-52s %12.0f %8s %8s\n' "PostgreSQL, submissions, two page servers together" "$ps" "$pg_p99" "$(ratio "$ps" "$nh")"
printf '%-52s %12.0f %8s\n' "  of which server A" "$pa" "$(p99 "$scratch/pg-submit-a.out")"
printf '%-52s %12.0f %8s\n' "  of which server B" "$pb" "$(p99 "$scratch/pg-submit-b.out")"
echo "PostgreSQL submissions answered $pg_answered, refused $pg_refused, new results stored $((pg_after - pg_before))"
if [ -n "$sqlite" ]; then
  ss=$(rps "$scratch/sqlite-submit.out")
  printf '%-52s %12.0f %8s %8s\n' "SQLite, submissions, one page server" "$ss" "$(p99 "$scratch/sqlite-submit.out")" \
    "$(ratio "$ss" "$nh")"
  echo "SQLite submissions answered $(answered "$scratch/sqlite-submit.out"), new results stored $((sq_after - sq_before))"
fi

ok=1
awk -v a="$pt" -v b="$nt" 'BEGIN { exit !(a >= 0.8 * b) }' || { echo "FAIL: PostgreSQL table page below 0.8x nginx"; ok=0; }
awk -v a="$(p99 "$scratch/pg-table.out")" 'BEGIN { exit !(a <= 5) }' ||
  { echo "FAIL: PostgreSQL table page p99 above 5 ms"; ok=0; }
awk -v a="$ps" 'BEGIN { exit !(a >= 3000) }' || { echo "FAIL: fewer than 3,000 submissions a second on PostgreSQL"; ok=0; }
[ "$pg_refused" = 0 ] || { echo "FAIL: PostgreSQL submissions refused"; ok=0; }
if [ -n "$sqlite" ]; then
  awk -v a="$ss" 'BEGIN { exit !(a >= 5000) }' || { echo "FAIL: fewer than 5,000 submissions a second on SQLite"; ok=0; }
fi
# wrk counts only answers that arrived before it stopped; every one of them is stored.
[ $((pg_after - pg_before)) -ge "$pg_answered" ] || { echo "FAIL: answered submissions missing"; ok=0; }
[ $ok = 1 ] && echo "world table at scale: all targets met"
# A missed speed target is reported, and fails the run only when asked
# (VELMORA_BENCH_STRICT=1), so that the benchmarks after this one still run.
[ $ok = 1 ] || [ "${VELMORA_BENCH_STRICT:-0}" != 1 ]
