# A PostgreSQL server, an FTP server and HAProxy of their own on loopback, for tests.
#
# Sourced by test.sh: start_postgres, start_ftp and start_haproxy export RSIM_TEST_PG,
# RSIM_TEST_FTP and the RSIM_TEST_HAPROXY* variables; stop_test_servers (an exit trap) stops
# them and removes their folders.
# Run directly, it starts them all, runs the given command with them, and stops them:
#   bash scripts/test-servers.sh ctest --test-dir build-mine --output-on-failure
# The failover test starts a PostgreSQL cluster of its own with test-cluster.sh, which takes its
# helpers from here.

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# A port free now below the range the system hands out to outgoing connections, so that no
# client of another test takes it before the server that is to listen on it starts.
free_listening_port() {
  /usr/bin/python3 -c '
import random, socket
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
while True:
    port = random.randrange(20000, low)
    try:
        socket.socket().bind(("127.0.0.1", port))
        print(port)
        break
    except OSError:
        pass'
}

# Waits until the server started in the background as pid $2 listens on loopback port $1; when
# it exits or does not listen within 5 s, prints its output (file $3) and says that $4 did not
# start.
await_listening() {
  local port=$1 pid=$2 log=$3 what=$4 tries
  for tries in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log" >&2
  echo "$what did not start (its output is above)" >&2
  return 1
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
  FTP_DIR=$(mktemp -d /tmp/rsim-ftp.XXXXXX)
  FTP_PORT=$(free_port)
  # The tests' own server script: pyftpdlib's command-line server can stop reading a client's
  # control connection after another client's active-mode transfer (see ftp_server.py).
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/support/ftp_server.py" "$FTP_DIR" \
    rsim rsim none "$FTP_PORT" >"$FTP_DIR.log" 2>&1 &
  FTP_PID=$!
  await_listening "$FTP_PORT" "$FTP_PID" "$FTP_DIR.log" "the test FTP server" || return 1
  export RSIM_TEST_FTP="ftp://rsim:rsim@127.0.0.1:$FTP_PORT/"
  echo "FTP for tests: $RSIM_TEST_FTP"
}

# HAProxy with the packaged configuration (packaging/haproxy-rsimd.cfg: it checks each replica's
# GET /v1/health) in front of three rsimd replicas that the test starts itself, with
# --trusted-proxy 127.0.0.1, on the ports it is given: RSIM_TEST_HAPROXY is the address
# clients call, RSIM_TEST_REPLICAS the replicas' HOST:PORT separated by commas, and
# RSIM_TEST_HAPROXY_SOCKET its administration socket ("show stat" tells which replicas are up).
# Without haproxy installed, says so and exports nothing: the test skips.
start_haproxy() {
  local packaged front replicas=() n
  packaged="$(dirname "${BASH_SOURCE[0]}")/../packaging/haproxy-rsimd.cfg"
  if ! command -v haproxy >/dev/null; then
    echo "haproxy is not installed: tests through HAProxy are skipped"
    return 0
  fi
  HAPROXY_DIR=$(mktemp -d /tmp/rsim-haproxy.XXXXXX)
  front=$(free_listening_port)
  for n in 1 2 3; do replicas+=("$(free_listening_port)"); done
  cat >"$HAPROXY_DIR/global.cfg" <<CONFIG
global
    stats socket $HAPROXY_DIR/admin.sock mode 600 level admin
CONFIG
  sed -e "s/127\.0\.0\.1:7400/127.0.0.1:$front/" -e "s/127\.0\.0\.1:7411/127.0.0.1:${replicas[0]}/" \
      -e "s/127\.0\.0\.1:7412/127.0.0.1:${replicas[1]}/" -e "s/127\.0\.0\.1:7413/127.0.0.1:${replicas[2]}/" \
      "$packaged" >"$HAPROXY_DIR/rsimd.cfg"
  haproxy -db -f "$HAPROXY_DIR/global.cfg" -f "$HAPROXY_DIR/rsimd.cfg" >"$HAPROXY_DIR/haproxy.log" 2>&1 &
  HAPROXY_PID=$!
  await_listening "$front" "$HAPROXY_PID" "$HAPROXY_DIR/haproxy.log" "HAProxy for tests" || return 1
  export RSIM_TEST_HAPROXY="http://127.0.0.1:$front"
  export RSIM_TEST_REPLICAS="127.0.0.1:${replicas[0]},127.0.0.1:${replicas[1]},127.0.0.1:${replicas[2]}"
  export RSIM_TEST_HAPROXY_SOCKET="$HAPROXY_DIR/admin.sock"
  echo "HAProxy for tests: $RSIM_TEST_HAPROXY in front of $RSIM_TEST_REPLICAS"
}

stop_test_servers() {
  if [ -n "${HAPROXY_PID:-}" ]; then kill "$HAPROXY_PID" 2>/dev/null || true; wait "$HAPROXY_PID" 2>/dev/null || true; fi
  if [ -n "${HAPROXY_DIR:-}" ]; then rm -rf "$HAPROXY_DIR"; fi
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
  start_haproxy
  "$@"
fi
