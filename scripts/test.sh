#!/usr/bin/env bash
# Installs what is missing, builds, starts a Firebird server on 127.0.0.1 for the two-workstation tests
# (unless one is already running) and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/camadas.sh"
install_packages
bash "$ROOT/scripts/formato.sh"
build
# The Debian package: built, installed, asked for its version and to create a database, removed.
bash "$ROOT/scripts/pacote_teste.sh"

SERVER_PID=""
stop_server() {
    if [ -n "$SERVER_PID" ]; then
        as_root kill "$SERVER_PID" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
    fi
}
trap stop_server EXIT

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if ! server_listening; then
    as_root install -d -o firebird -g firebird -m 0770 /tmp/firebird /var/run/firebird3.0
    # No systemd here: the server runs in the foreground as its own user, stopped by pid at the end.
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u firebird -- /usr/sbin/firebird &
    else
        sudo -u firebird /usr/sbin/firebird &
    fi
    for _ in $(seq 1 50); do server_listening && break; sleep 0.2; done
    server_listening || { echo "O servidor Firebird não iniciou"; exit 1; }
    SERVER_PID="$(pgrep -u firebird -x firebird | head -n 1)"
fi
export CP_REQUIRE_SERVER=1
if [ -z "${CP_TEST_SERVER_PASSWORD:-}" ] && [ ! -r /etc/firebird/3.0/SYSDBA.password ]; then
    CP_TEST_SERVER_PASSWORD="$(as_root sed -n 's/^ISC_PASSWORD="\?\([^"]*\)"\?/\1/p' /etc/firebird/3.0/SYSDBA.password)"
    export CP_TEST_SERVER_PASSWORD
fi
setup_lock_dir
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
# The two test programs, each running all its tests; "por-nome" lists the same tests one by one.
ctest --output-on-failure -j 2 --timeout 600 -LE por-nome "$@"
