#!/usr/bin/env bash
# A private PostgreSQL cluster for the server's tests: `start DIR` makes a fresh one that
# listens only on a socket in DIR, `stop DIR` stops it and removes DIR. `start DIR durable`
# keeps PostgreSQL's own syncing to disk (for benchmarks); the tests do without it. PostgreSQL refuses to
# run as root, so under root the cluster runs as the unprivileged user nobody.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?directory}
durable=${3:-}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bin/pg_ctl" ]] || { echo "pg-cluster: no PostgreSQL server installed" >&2; exit 1; }
as=()
if [[ $(id -u) -eq 0 ]]; then as=(runuser -u nobody --); fi

stop() {
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  start)
    stop
    mkdir -p "$dir"
    chmod 755 "$dir"
    if [[ $(id -u) -eq 0 ]]; then chown nobody: "$dir"; fi
    if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U suisen -A trust -E UTF8 --locale=C --no-sync \
        >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    # Only the socket; durability of the cluster itself is not what the tests look at.
    sync=" -c fsync=off"
    [[ "$durable" == durable ]] && sync=""
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir'$sync -c max_connections=400" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "pg-cluster: running in $dir"
    ;;
  stop)
    stop
    ;;
  *)
    echo "pg-cluster: start or stop, not $cmd" >&2
    exit 2
    ;;
esac
