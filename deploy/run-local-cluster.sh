#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts K sorvex-power-server processes and nginx in front of them on 127.0.0.1, with
# deploy/nginx/sorvex-power.conf and a self-signed certificate made on the spot, to try the cluster on one
# machine. Everything listens on 127.0.0.1 and ::1 only (nginx's HTTPS on PORT, its plain HTTP on
# PORT + 1). The sorvex-power-server package ships it with the nginx
# example: bash /usr/share/doc/sorvex-power-server/examples/run-local-cluster.sh
#
#   deploy/run-local-cluster.sh [--servers K] [--threads T] [--nginx-workers W] [--port PORT] [--dir DIR]
#                               [--build BUILD_DIR] [--no-client-limits]
#
# Defaults: 2 servers with 4 threads each, 2 nginx workers, a free port, a new temporary folder (removed at
# the end; a folder given with --dir is kept), and the programs of build/default next to this script, or
# the installed sorvex-power-server when there is no such build. nginx's access log (with request times,
# the process that answered and the request id) is access.log in the folder, each server's log
# server-N.log. --no-client-limits leaves out the example's limits per client address (limit_conn,
# limit_req), for a load generator that sends everything from 127.0.0.1. Prints, once all of it answers:
#   server N pid PID http://127.0.0.1:PORT          one line per server process
#   ready https://127.0.0.1:PORT CERTIFICATE.pem    the address, and the certificate to trust
# then runs until SIGINT or SIGTERM and stops nginx and the servers it started. A server killed meanwhile
# can be started again on its port: sorvex-power-server --listen 127.0.0.1:PORT.
# Try it:
#   sorvex-lite --service-url https://127.0.0.1:PORT --ca-certificates CERTIFICATE.pem
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
servers=2
threads=4
workers=2
port=""
dir=""
build=""
client_limits=1
while [[ $# -gt 0 ]]; do
    case "$1" in
    --no-client-limits) client_limits=0; shift; continue ;;
    --servers) servers="$2" ;;
    --threads) threads="$2" ;;
    --nginx-workers) workers="$2" ;;
    --port) port="$2" ;;
    --dir) dir="$2" ;;
    --build) build="$2" ;;
    *) echo "usage: $0 [--servers K] [--threads T] [--nginx-workers W] [--port PORT] [--dir DIR] [--build BUILD_DIR] [--no-client-limits]" >&2
       exit 2 ;;
    esac
    shift 2
done
[[ "$servers" =~ ^[1-9][0-9]*$ ]] || { echo "--servers needs a number of at least 1" >&2; exit 2; }
if [[ -n "$build" ]]; then
    server_program="$build/server/sorvex-power-server"
    [[ -x "$server_program" ]] || { echo "missing $server_program: build it first (scripts/build)" >&2; exit 1; }
elif [[ -x "$here/../build/default/server/sorvex-power-server" ]]; then
    server_program="$here/../build/default/server/sorvex-power-server"
else
    server_program="$(command -v sorvex-power-server || true)"
    [[ -n "$server_program" ]] ||
        { echo "sorvex-power-server is neither built next to this script nor installed (package sorvex-power-server)" >&2; exit 1; }
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "nginx is missing: scripts/setup installs it" >&2; exit 1; }
command -v openssl >/dev/null || { echo "openssl is missing: scripts/setup installs it" >&2; exit 1; }

keep_dir=1
if [[ -z "$dir" ]]; then
    dir="$(mktemp -d)"
    keep_dir=0
fi
mkdir -p "$dir/tmp" "$dir/acme/.well-known/acme-challenge"
dir="$(cd "$dir" && pwd)"
# nginx's workers run as another user when it is started as root; they need to reach their temporary folder.
chmod 755 "$dir"

pids=()
nginx_started=0
cleanup() {
    trap - EXIT INT TERM
    if [[ $nginx_started -eq 1 && -f "$dir/nginx.pid" ]]; then
        kill -QUIT "$(cat "$dir/nginx.pid")" 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # nginx's master ends once its workers have finished their requests.
    for _ in $(seq 50); do
        [[ -f "$dir/nginx.pid" ]] || break
        sleep 0.1
    done
    [[ $keep_dir -eq 1 ]] || rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# A self-signed certificate for 127.0.0.1, ::1 and localhost, valid for a week, made for this run only.
openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost" \
    -keyout "$dir/key.pem" -out "$dir/certificate.pem" 2>/dev/null
chmod 600 "$dir/key.pem"

upstreams=()
for n in $(seq "$servers"); do
    "$server_program" --listen 127.0.0.1:0 --threads "$threads" > "$dir/server-$n.out" 2> "$dir/server-$n.log" &
    pids+=($!)
    echo "$!" > "$dir/server-$n.pid"
done
for n in $(seq "$servers"); do
    address=""
    for _ in $(seq 200); do
        address="$(sed -n 's|^listening on http://||p' "$dir/server-$n.out" 2>/dev/null)"
        [[ -n "$address" ]] && break
        kill -0 "${pids[$((n - 1))]}" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n "$address" ]] || { echo "server $n did not start: $(cat "$dir/server-$n.log")" >&2; exit 1; }
    upstreams+=("$address")
done

# The deployment's configuration with this run's processes, ports, networks and certificate: TLS on
# 127.0.0.1 and [::1] at PORT, plain HTTP at PORT + 1, and 127.0.0.1 and ::1 as the networks allowed. The
# server that refuses handshakes for other names is left out: a client of 127.0.0.1 names no host.
write_config() {
    local listen="$1"
    awk '
        # A server block is kept whole or dropped whole.
        /^server \{/ { block = $0 "\n"; inblock = 1; next }
        inblock {
            block = block $0 "\n"
            if ($0 ~ /^}/) {
                if (block !~ /ssl_reject_handshake/) printf "%s", block
                inblock = 0
            }
            next
        }
        { print }' "$here/nginx/sorvex-power.conf" |
        awk -v servers="${upstreams[*]}" -v limits="$client_limits" '
        /^[ \t]*server 127\.0\.0\.1:[0-9]+ / {
            if (!done) {
                n = split(servers, list, " ")
                for (i = 1; i <= n; i++) printf "    server %s max_fails=1 fail_timeout=2s;\n", list[i]
                done = 1
            }
            next
        }
        limits == 0 && /^[ \t]*limit_(conn|req) / { next }
        { print }' |
        sed -e "s|^\([ \t]*\)listen 443 ssl http2;|\1listen 127.0.0.1:$listen ssl http2;|" \
            -e "s|^\([ \t]*\)listen \[::\]:443 ssl http2;|\1listen [::1]:$listen ssl http2;|" \
            -e "s|^\([ \t]*\)listen 80;|\1listen 127.0.0.1:$((listen + 1));|" \
            -e "s|^\([ \t]*\)listen \[::\]:80;|\1listen [::1]:$((listen + 1));|" \
            -e "s|^\([ \t]*\)allow 192\.0\.2\.0/24;|\1allow 127.0.0.1;|" \
            -e "s|^\([ \t]*\)allow 2001:db8::/32;|\1allow ::1;|" \
            -e "s|/var/www/acme|$dir/acme|" \
            -e "s|/etc/ssl/certs/sorvex-power.pem|$dir/certificate.pem|" \
            -e "s|/etc/ssl/private/sorvex-power.key|$dir/key.pem|" \
            -e "s|/var/log/nginx/sorvex-power.access.log|$dir/access.log|" > "$dir/sorvex-power.conf"
    cat > "$dir/nginx.conf" <<EOF
worker_processes $workers;
worker_rlimit_nofile $nofile;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections $((nofile / 2)); }
http {
    access_log off;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    include $dir/sorvex-power.conf;
}
EOF
}

# Room for many slow clients (see the example's notes on worker_connections), within what this user may open.
nofile=$(ulimit -Hn)
[[ $nofile == unlimited || $nofile -gt 16384 ]] && nofile=16384

# A free port: the one asked for, or random ones until nginx gets one.
for attempt in $(seq 20); do
    listen="${port:-$((20000 + RANDOM % 40000))}"
    write_config "$listen"
    if "$nginx" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" 2>> "$dir/nginx-start.log"; then
        nginx_started=1
        break
    fi
    [[ -z "$port" ]] || { echo "nginx did not start on port $port: $(tail -1 "$dir/nginx-start.log")" >&2; exit 1; }
done
[[ $nginx_started -eq 1 ]] || { echo "nginx did not start: $(tail -1 "$dir/nginx-start.log")" >&2; exit 1; }
for _ in $(seq 100); do
    [[ -f "$dir/nginx.pid" ]] && break
    sleep 0.05
done

for n in $(seq "$servers"); do
    echo "server $n pid ${pids[$((n - 1))]} http://${upstreams[$((n - 1))]}"
done
echo "ready https://127.0.0.1:$listen $dir/certificate.pem"
# Wait for a stop signal; the servers may be killed and restarted meanwhile without ending this.
while true; do
    sleep 1 &
    wait $! || true
done
