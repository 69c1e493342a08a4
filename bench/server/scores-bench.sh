#!/usr/bin/env bash
# The world table against nginx, side by side in one run: wrk on loopback
# (4 threads, 64 connections, a few seconds each) on velmora-scores with a
# database of a million results, and on nginx serving a static page of the
# same size. Then submissions, each a new result durably stored, against
# nginx serving a static page the size of the thanks page.
# Usage: bench/server/scores-bench.sh BUILD_DIR
# (VELMORA_BENCH_ROWS, VELMORA_BENCH_SECONDS change the size and the runs.)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${VELMORA_BENCH_SECONDS:-5}
rows=${VELMORA_BENCH_ROWS:-1000000}
wrk_args=(-t4 -c64 -d"${seconds}s" --latency --timeout 2s)

# On the build's disk, so that the database's syncs reach a real disk.
scratch=$(mktemp -d "$build/scores-bench.XXXXXX")
chmod 755 "$scratch"
scores_pid=
cleanup() {
  [ -n "$scores_pid" ] && kill "$scores_pid" 2>/dev/null && wait "$scores_pid" 2>/dev/null || true
  [ -f "$scratch/nginx.pid" ] && kill "$(cat "$scratch/nginx.pid")" 2>/dev/null || true
  sleep 0.2
  rm -rf "$scratch"
}
trap cleanup EXIT

. "$here/wrk-nginx.sh"

echo "world table: building a database of $rows results"
"$build/bench/velmora_scores_fill" "$scratch/world.db" "$rows"

"$build/velmora-scores" --db "$scratch/world.db" --listen 127.0.0.1:0 --limit 0 2>"$scratch/scores.log" &
scores_pid=$!
for _ in $(seq 100); do grep -q "in ascolto" "$scratch/scores.log" && break; sleep 0.05; done
port=$(sed -n 's/.*in ascolto su http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$scratch/scores.log")
[ -n "$port" ] || { echo "velmora-scores did not start"; cat "$scratch/scores.log"; exit 1; }

# Static pages of the same sizes for nginx.
mkdir -p "$scratch/www"
curl -sf "http://127.0.0.1:$port/velmora.asp" -o "$scratch/www/table.html"
curl -sf "http://127.0.0.1:$port/velmora.asp?Nome=SIZE&Programma=Velmora_ABC&Data=05-03-2002&Punti=2500000&Tempo=42&Note=size&E_MAIL=x&Ora=09%3A07&Genere=Digimon" \
  -o "$scratch/www/thanks.html"
chmod -R a+rX "$scratch/www"
table_size=$(wc -c <"$scratch/www/table.html")
thanks_size=$(wc -c <"$scratch/www/thanks.html")

start_nginx "$scratch"
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/table.html" -o /dev/null && break; sleep 0.05; done

# Each run after a one-second warm-up on the same address, which also lets
# the database's log file reach its working size.
warm() { wrk -t4 -c64 -d"${WARM:-1}s" "$@" -- warm >/dev/null 2>&1 || true; }
measure() {
  wrk "${wrk_args[@]}" "$@" -- measured >"$scratch/wrk.out" 2>&1 || { cat "$scratch/wrk.out"; exit 1; }
  cp "$scratch/wrk.out" "$scratch/$RUN.out"
}

warm "http://127.0.0.1:$nginx_port/table.html"
RUN=nginx-table measure "http://127.0.0.1:$nginx_port/table.html"
warm "http://127.0.0.1:$port/velmora.asp"
RUN=scores-table measure "http://127.0.0.1:$port/velmora.asp"
warm "http://127.0.0.1:$nginx_port/thanks.html"
RUN=nginx-thanks measure "http://127.0.0.1:$nginx_port/thanks.html"
# Submissions are measured after ten seconds of them, once the database's
# log and indexes have reached their working state (a database built in one
# pass has its indexes packed full, so its first inserts split pages).
WARM=10 warm -s "$here/submit.lua" "http://127.0.0.1:$port/velmora.asp"
before=$("$build/bench/velmora_scores_fill" "$scratch/world.db" --count)
RUN=scores-submit measure -s "$here/submit.lua" "http://127.0.0.1:$port/velmora.asp"
after=$("$build/bench/velmora_scores_fill" "$scratch/world.db" --count)

nt=$(rps "$scratch/nginx-table.out"); st=$(rps "$scratch/scores-table.out")
nh=$(rps "$scratch/nginx-thanks.out"); ss_=$(rps "$scratch/scores-submit.out")
stored=$((after - before))
answered=$(answered "$scratch/scores-submit.out")
refused=$(bad "$scratch/scores-submit.out"); refused=${refused:-0}

printf '\n%-44s %12s %10s %10s\n' "world table, $rows results ($(nproc) CPUs)" "requests/s" "p99 ms" "ratio"
printf '%-44s %12.0f %10s %10s\n' "nginx, static page of $table_size bytes" "$nt" "$(p99 "$scratch/nginx-table.out")" "1.00"
printf '%-44s %12.0f %10s %10.2f\n' "velmora-scores, table page" "$st" "$(p99 "$scratch/scores-table.out")" \
  "$(ratio "$st" "$nt")"
printf '%-44s %12.0f %10s %10s\n' "nginx, static page of $thanks_size bytes" "$nh" "$(p99 "$scratch/nginx-thanks.out")" "1.00"
printf '%-44s %12.0f %10s %10.2f\n' "velmora-scores, submissions (SQLite, synced)" "$ss_" \
  "$(p99 "$scratch/scores-submit.out")" "$(ratio "$ss_" "$nh")"
echo "submissions answered $answered, refused $refused, new results in the database $stored"

ok=1
awk -v a="$st" -v b="$nt" 'BEGIN { exit !(a >= 0.5 * b) }' || { echo "FAIL: table page below 0.5x nginx"; ok=0; }
awk -v a="$(p99 "$scratch/scores-table.out")" 'BEGIN { exit !(a <= 5) }' || { echo "FAIL: table page p99 above 5 ms"; ok=0; }
awk -v a="$ss_" 'BEGIN { exit !(a >= 5000) }' || { echo "FAIL: fewer than 5,000 submissions a second"; ok=0; }
[ "$refused" = 0 ] || { echo "FAIL: submissions refused"; ok=0; }
# wrk counts only answers that arrived before it stopped; every one of them is stored.
[ "$stored" -ge "$answered" ] || { echo "FAIL: answered submissions missing from the database"; ok=0; }
[ $ok = 1 ] && echo "world table: all targets met"
# A missed speed target is reported, and fails the run only when asked
# (VELMORA_BENCH_STRICT=1), so that the benchmarks after this one still run.
[ $ok = 1 ] || [ "${VELMORA_BENCH_STRICT:-0}" != 1 ]
