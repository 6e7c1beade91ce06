# A PostgreSQL server and an FTP server of their own on loopback, for tests.
#
# Sourced by test.sh: start_postgres and start_ftp export RSIM_TEST_PG and RSIM_TEST_FTP;
# stop_test_servers (an exit trap) stops both and removes their folders.
# Run directly, it starts both, runs the given command with them, and stops them:
#   bash scripts/test-servers.sh ctest --test-dir build-mine --output-on-failure

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# As root the server runs as the user postgres, which initdb requires.
start_postgres() {
  local bin run=() attempt
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  PG_DIR=$(mktemp -d /tmp/rsim-pg.XXXXXX)
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$bin/initdb" -D "$PG_DIR/data" -U postgres -A trust >"$PG_DIR/initdb.log" 2>&1 \
    || { cat "$PG_DIR/initdb.log" >&2; return 1; }
  # A free port can be taken before the server binds it: try a few.
  for attempt in 1 2 3 4 5; do
    PG_PORT=$(free_port)
    if "${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
      -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off" \
      start >/dev/null; then
      PG_STOP=("${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -m fast stop)
      export RSIM_TEST_PG="postgresql://postgres@127.0.0.1:$PG_PORT/postgres"
      echo "PostgreSQL for tests: $RSIM_TEST_PG"
      return 0
    fi
  done
  cat "$PG_DIR/server.log" >&2
  return 1
}

start_ftp() {
  local tries
  FTP_DIR=$(mktemp -d /tmp/rsim-ftp.XXXXXX)
  FTP_PORT=$(free_port)
  /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$FTP_PORT" -w -d "$FTP_DIR" -u rsim -P rsim \
    >"$FTP_DIR.log" 2>&1 &
  FTP_PID=$!
  for tries in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$FTP_PORT") 2>/dev/null; then
      export RSIM_TEST_FTP="ftp://rsim:rsim@127.0.0.1:$FTP_PORT/"
      echo "FTP for tests: $RSIM_TEST_FTP"
      return 0
    fi
    kill -0 "$FTP_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$FTP_DIR.log" >&2
  echo "the test FTP server did not start (its output is above)" >&2
  return 1
}

stop_test_servers() {
  if [ -n "${FTP_PID:-}" ]; then kill "$FTP_PID" 2>/dev/null || true; wait "$FTP_PID" 2>/dev/null || true; fi
  if [ -n "${PG_STOP:-}" ]; then "${PG_STOP[@]}" >/dev/null 2>&1 || true; fi
  if [ -n "${PG_DIR:-}" ]; then rm -rf "$PG_DIR"; fi
  if [ -n "${FTP_DIR:-}" ]; then rm -rf "$FTP_DIR" "$FTP_DIR.log"; fi
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  trap stop_test_servers EXIT
  start_postgres
  start_ftp
  "$@"
fi
