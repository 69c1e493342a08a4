# Shared by the world table's benchmarks (source it): wrk's figures read
# from its report, and nginx started on a free loopback port serving a
# folder of static pages, with its files in the run's scratch folder.

# Requests per second, p99 latency in ms, answers and non-2xx answers.
rps() { awk '/^Requests\/sec:/ {print $2}' "$1"; }
p99() {
  awk '$1 == "99%" {
    v = $2; u = v; sub(/[0-9.]+/, "", u); sub(/[a-z]+$/, "", v);
    if (u == "us") v /= 1000; else if (u == "s") v *= 1000; else if (u == "m") v *= 60000;
    printf "%.2f", v }' "$1"
}
answered() { awk '/requests in/ {print $1}' "$1"; }
bad() { awk '/Non-2xx or 3xx responses:/ {print $5}' "$1" | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Starts nginx serving SCRATCH/www on a random free port of 127.0.0.1 (a few
# are tried); sets nginx_port. Its pid file is SCRATCH/nginx.pid.
start_nginx() { # SCRATCH
  local scratch=$1 started=0
  for _ in 1 2 3 4 5 6 7 8; do
    nginx_port=$((20000 + RANDOM % 40000))
    cat >"$scratch/nginx.conf" <<CONF
worker_processes auto;
pid $scratch/nginx.pid;
error_log $scratch/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log $scratch/nginx-access.log;
  client_body_temp_path $scratch/nginx-body;
  proxy_temp_path $scratch/nginx-proxy;
  fastcgi_temp_path $scratch/nginx-fastcgi;
  uwsgi_temp_path $scratch/nginx-uwsgi;
  scgi_temp_path $scratch/nginx-scgi;
  keepalive_requests 100000000;
  default_type text/html;
  server {
    listen 127.0.0.1:$nginx_port;
    root $scratch/www;
  }
}
CONF
    if nginx -c "$scratch/nginx.conf" -p "$scratch" 2>"$scratch/nginx-start.log"; then started=1; break; fi
  done
  [ $started = 1 ] || { cat "$scratch/nginx-start.log"; exit 1; }
}
