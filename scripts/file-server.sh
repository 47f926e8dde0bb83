#!/usr/bin/env bash
# The picture file server of the run command (scripts/file-server.py), left
# running in the background like the database. It serves DIR/root (pictures
# in DIR/root/RavuROV) by anonymous FTP and by HTTP on 127.0.0.1; DIR also
# holds its pid file, its ports and its log.
#
#   scripts/file-server.sh start DIR   start it, or report the one running
#   scripts/file-server.sh stop  DIR   stop it
#   scripts/file-server.sh env   DIR   print exports of its addresses
#
# Ports: TOLVANE_FTP_PORT (default 2121) and TOLVANE_HTTP_PORT (default 8021).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command="${1:?usage: file-server.sh start|stop|env DIR}"
dir="${2:?usage: file-server.sh start|stop|env DIR}"
ftp_port="${TOLVANE_FTP_PORT:-2121}"
http_port="${TOLVANE_HTTP_PORT:-8021}"

mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"
pidfile="$dir/server.pid"
portsfile="$dir/ports"
log="$dir/server.log"

running() {
    [[ -f "$pidfile" ]] || return 1
    local pid
    pid="$(<"$pidfile")"
    [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "file-server.py"
}

report() {
    local ftp http
    read -r ftp http <"$portsfile"
    echo "Picture file server: ftp://127.0.0.1:$ftp/ (anonymous), http://127.0.0.1:$http/RavuROV/"
}

case "$command" in
start)
    if running; then
        echo "The picture file server already runs (pid $(<"$pidfile"))."
        report
        exit 0
    fi
    rm -f "$pidfile" "$portsfile"
    setsid /usr/bin/python3 "$root/scripts/file-server.py" --root "$dir/root" \
        --ftp-port "$ftp_port" --http-port "$http_port" --ports-file "$portsfile" \
        --verbose </dev/null >>"$log" 2>&1 &
    pid=$!
    echo "$pid" >"$pidfile"
    for _ in $(seq 100); do
        [[ -f "$portsfile" ]] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            rm -f "$pidfile"
            echo "The picture file server did not start (ports $ftp_port, $http_port); from $log:" >&2
            tail -n 3 "$log" >&2
            exit 1
        fi
        sleep 0.1
    done
    if [[ ! -f "$portsfile" ]]; then
        kill "$pid" 2>/dev/null || true
        rm -f "$pidfile"
        echo "The picture file server did not report its ports; see $log" >&2
        exit 1
    fi
    report
    ;;
stop)
    if running; then
        pid="$(<"$pidfile")"
        kill "$pid"
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$pidfile" "$portsfile"
    ;;
env)
    if running && [[ -f "$portsfile" ]]; then
        read -r ftp http <"$portsfile"
        echo "export TOLVANE_FILE_SERVER_HOST='127.0.0.1:$ftp'" \
            "TOLVANE_IMAGE_BASE_URL='http://127.0.0.1:$http/RavuROV/'"
    fi
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
