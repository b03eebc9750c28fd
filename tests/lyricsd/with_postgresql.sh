#!/usr/bin/env bash
# Runs a command against a PostgreSQL server of its own: initdb in a temporary folder, started by
# an unprivileged user on a free loopback port, stopped and removed afterwards. The command finds
# the server in CADENZO_TEST_PG. Exit 77 (skipped) only when PostgreSQL can't be had.
set -uo pipefail

find_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1; }
bin=$(find_bin)
if [ -z "$bin" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  for attempt in 1 2 3 4 5 6; do
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q postgresql >/dev/null 2>&1 && break
    sleep 10  # another installation may hold the lock
  done
  bin=$(find_bin)
fi
if [ -z "$bin" ]; then
  echo "with_postgresql.sh: PostgreSQL is not installed and could not be; skipped" >&2
  exit 77
fi

dir=$(mktemp -d /tmp/cadenzo-pg.XXXXXX)
chmod 755 "$dir"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$dir"
  as_user=(runuser -u nobody --)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cleanup() {
  "${as_user[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

cd "$dir"
if ! "${as_user[@]}" "$bin/initdb" -D "$dir/data" -A trust -U cadenzo --no-sync -E UTF8 >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log" >&2
  exit 1
fi
if ! "${as_user[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
     -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null; then
  cat "$dir/server.log" >&2
  exit 1
fi
"${as_user[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U cadenzo lyrics || exit 1

export CADENZO_TEST_PG="host=127.0.0.1 port=$port user=cadenzo dbname=lyrics"
"$@"
