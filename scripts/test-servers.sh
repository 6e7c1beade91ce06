# Sourced by test.sh: a PostgreSQL server and an FTP server of their own on loopback, stopped on
# exit. Exports RSIM_TEST_PG and RSIM_TEST_FTP.

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

start_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  PG_DIR=$(mktemp -d /tmp/rsim-pg.XXXXXX)
  PG_PORT=$(free_port)
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$bin/initdb" -D "$PG_DIR/data" -U postgres -A trust >"$PG_DIR/initdb.log" 2>&1 \
    || { cat "$PG_DIR/initdb.log"; return 1; }
  "${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
    -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off" \
    start >/dev/null || { cat "$PG_DIR/server.log"; return 1; }
  PG_STOP=("${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -m fast stop)
  export RSIM_TEST_PG="postgresql://postgres@127.0.0.1:$PG_PORT/postgres"
  echo "PostgreSQL for tests: $RSIM_TEST_PG"
}

start_ftp() {
  FTP_DIR=$(mktemp -d /tmp/rsim-ftp.XXXXXX)
  FTP_PORT=$(free_port)
  /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$FTP_PORT" -w -d "$FTP_DIR" -u rsim -P rsim \
    >"$FTP_DIR.log" 2>&1 &
  FTP_PID=$!
  export RSIM_TEST_FTP="ftp://rsim:rsim@127.0.0.1:$FTP_PORT/"
  echo "FTP for tests: $RSIM_TEST_FTP"
}

stop_test_servers() {
  [ -n "${FTP_PID:-}" ] && kill "$FTP_PID" 2>/dev/null || true
  [ -n "${PG_STOP:-}" ] && "${PG_STOP[@]}" >/dev/null 2>&1 || true
  [ -n "${PG_DIR:-}" ] && rm -rf "$PG_DIR" || true
  [ -n "${FTP_DIR:-}" ] && rm -rf "$FTP_DIR" "$FTP_DIR.log" || true
}
