#!/usr/bin/env bash
# Starts and stops the loopback test peers that the tests talk to.
#
#   source scripts/peers.sh start <dir>   starts every peer with its data below <dir> and exports
#                                          the variables the tests read (ORVANTA_TEST_*), plus
#                                          ORVANTA_REQUIRE_PEERS=1 so those tests fail, not skip
#   bash scripts/peers.sh stop <dir>       stops every peer started below <dir>
#
# Each peer is a pair of functions <name>_peer_start DIR and <name>_peer_stop DIR, listed in
# ORVANTA_PEERS. A peer that cannot start prints why and exports nothing; its tests then fail
# with a message. Peers listen on 127.0.0.1 only, at a private port (the first free one from a
# fixed start), so several test runs on one machine do not meet.

ORVANTA_PEERS=(pg cups)

# True when nothing listens on 127.0.0.1:PORT.
peer_port_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Runs a command as USER when we are root, else as ourselves.
peer_run_as() {
    local user=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

# --- PostgreSQL: a fresh cluster in <dir>/pg, scram-sha-256, a test role and database ---------

pg_peer_bindir() {
    local d
    d="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$d" ] && [ -x "$d/initdb" ] && echo "$d"
}

pg_peer_start() {
    local dir=$1 bin owner pg port password superpw tries
    bin="$(pg_peer_bindir)" || {
        echo "peers: PostgreSQL is not installed (scripts/install-deps installs it)" >&2
        return 1
    }
    owner=$(id -un)
    [ "$(id -u)" -eq 0 ] && owner=postgres
    pg="$dir/pg"
    chmod 755 "$dir"
    mkdir -p "$pg/data" "$pg/sock"
    chown -R "$owner" "$pg"
    chmod 700 "$pg/data"

    password="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    superpw="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    printf '%s\n' "$superpw" >"$pg/superpw"
    chown "$owner" "$pg/superpw"
    chmod 600 "$pg/superpw"

    if ! peer_run_as "$owner" "$bin/initdb" -D "$pg/data" -U postgres --auth=scram-sha-256 \
        --pwfile="$pg/superpw" -E UTF8 --locale=C.UTF-8 >"$pg/initdb.log" 2>&1; then
        echo "peers: initdb failed, see $pg/initdb.log" >&2
        cat "$pg/initdb.log" >&2
        return 1
    fi

    port=55432
    tries=0
    while :; do
        while ! peer_port_free "$port"; do port=$((port + 1)); done
        if peer_run_as "$owner" "$bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$pg/sock" \
            start >/dev/null 2>&1; then
            break
        fi
        tries=$((tries + 1))
        if [ $tries -ge 10 ]; then
            echo "peers: PostgreSQL did not start, see $pg/server.log" >&2
            tail -n 20 "$pg/server.log" >&2 || true
            return 1
        fi
        port=$((port + 1))
    done

    if ! PGPASSWORD="$superpw" "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$pg/sock" -p "$port" \
        -U postgres -d postgres >"$pg/setup.log" 2>&1 <<SQL; then
create role orvanta_test login createrole password '$password';
create database orvanta_test owner orvanta_test encoding 'UTF8' template template0;
SQL
        echo "peers: could not create the test role and database, see $pg/setup.log" >&2
        cat "$pg/setup.log" >&2
        return 1
    fi

    export ORVANTA_TEST_PG="host=127.0.0.1 port=$port dbname=orvanta_test user=orvanta_test password=$password"
    echo "peers: PostgreSQL on 127.0.0.1:$port" >&2
}

pg_peer_stop() {
    local dir=$1 bin owner
    [ -f "$dir/pg/data/postmaster.pid" ] || return 0
    bin="$(pg_peer_bindir)" || return 0
    owner=$(id -un)
    [ "$(id -u)" -eq 0 ] && owner=postgres
    peer_run_as "$owner" "$bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
}

# --- CUPS: a private cupsd on a Unix socket in <dir>/cups with the queues TestCard and TestA4 ---
# The system's cupsd and its queues are never touched: CUPS_SERVER points every libcups client of
# the run (Qt's print support included) at the private socket, also when the server fails to
# start, and CUPS_SERVERROOT keeps them from the system's client.conf, lpoptions and PPD copies.
# Each queue writes its latest job to a file beside the socket: testcard.prn and testa4.prn.

PEERS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

cups_peer_start() {
    local dir=$1 c sock ppd tries
    c="$dir/cups"
    sock="$c/cups.sock"
    ppd="$PEERS_ROOT/tests/printing/cups/testcard.ppd"
    export CUPS_SERVER="$sock" CUPS_SERVERROOT="$c/conf"
    if [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null; then
        echo "peers: CUPS is not installed (scripts/install-deps installs it)" >&2
        return 1
    fi
    chmod 755 "$dir"
    mkdir -p "$c/conf/ppd" "$c/spool/tmp" "$c/cache" "$c/state" "$c/log" "$c/bin/filter"
    chmod 755 "$c" "$c/bin" "$c/bin/filter"
    ln -s /usr/lib/cups/daemon "$c/bin/daemon"
    ln -s /usr/lib/cups/backend "$c/bin/backend"
    printf '%s\n' '#!/bin/sh' '# Copies the job file (argument 6) or standard input to standard output.' \
        'exec cat ${6:+"$6"}' >"$c/bin/filter/passthru"
    chmod 755 "$c/bin/filter/passthru"

    cat >"$c/conf/cupsd.conf" <<CONF
LogLevel warn
Listen $sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$c/conf/cups-files.conf" <<CONF
ServerRoot $c/conf
RequestRoot $c/spool
TempDir $c/spool/tmp
CacheDir $c/cache
StateDir $c/state
ServerBin $c/bin
AccessLog $c/log/access_log
ErrorLog $c/log/error_log
PageLog $c/log/page_log
FileDevice Yes
CONF
    if [ "$(id -u)" -ne 0 ]; then
        printf 'SystemGroup %s\n' "$(id -gn)" >>"$c/conf/cups-files.conf"
    fi

    /usr/sbin/cupsd -f -c "$c/conf/cupsd.conf" -s "$c/conf/cups-files.conf" \
        </dev/null >"$c/log/cupsd.out" 2>&1 &
    echo $! >"$c/peer.pid"
    tries=0
    until lpstat -h "$sock" -r 2>/dev/null | grep -q 'is running'; do
        tries=$((tries + 1))
        if [ $tries -ge 100 ] || ! kill -0 "$(cat "$c/peer.pid")" 2>/dev/null; then
            echo "peers: ERROR: the private cupsd did not start, printer tests will fail; see $c/log" >&2
            tail -n 20 "$c/log/cupsd.out" "$c/log/error_log" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
    if ! { lpadmin -h "$sock" -p TestCard -E -v "file://$c/testcard.prn" -P "$ppd" &&
        lpadmin -h "$sock" -p TestA4 -E -v "file://$c/testa4.prn" -P "$ppd" -o PageSize=A4 &&
        lpadmin -h "$sock" -d TestCard; } >"$c/log/lpadmin.log" 2>&1; then
        echo "peers: ERROR: could not add the test queues to the private cupsd, see $c/log" >&2
        cat "$c/log/lpadmin.log" >&2
        tail -n 20 "$c/log/error_log" >&2 2>/dev/null || true
        return 1
    fi
    export ORVANTA_TEST_CUPS="$sock"
    echo "peers: CUPS on $sock (queues TestCard, TestA4)" >&2
}

cups_peer_stop() {
    local dir=$1 pid tries
    [ -f "$dir/cups/peer.pid" ] || return 0
    pid="$(cat "$dir/cups/peer.pid")"
    # Only our own cupsd: its command line names the private configuration.
    grep -qF "$dir/cups/conf" "/proc/$pid/cmdline" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || return 0
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -9 "$pid" 2>/dev/null || true
}

# --- dispatch -----------------------------------------------------------------------------------

peers_main() {
    local action=${1:-} dir=${2:-} p
    if [ -z "$action" ] || [ -z "$dir" ] || [ ! -d "$dir" ]; then
        echo "usage: source scripts/peers.sh start DIR | bash scripts/peers.sh stop DIR" >&2
        return 2
    fi
    case "$action" in
    start)
        export ORVANTA_REQUIRE_PEERS=1
        for p in "${ORVANTA_PEERS[@]}"; do
            "${p}_peer_start" "$dir" || echo "peers: $p not started" >&2
        done
        ;;
    stop)
        for p in "${ORVANTA_PEERS[@]}"; do
            "${p}_peer_stop" "$dir" || true
        done
        ;;
    *)
        echo "peers: unknown action $action" >&2
        return 2
        ;;
    esac
}

peers_main "$@" || { [ "${BASH_SOURCE[0]}" != "$0" ] && return 1 || exit 1; }
