#!/usr/bin/env bash
# Installs, builds, starts the sandbox server with its demo data and opens the program against it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
# Only the program and the sandbox server: the test programs are the other command's business.
BUILD_TARGETS="corvane corvane-sandbox" build_shipped
TENANT_PORT="${CORVANE_DEMO_TENANT_PORT:-18200}"
CLIENT_PORT="${CORVANE_DEMO_CLIENT_PORT:-18201}"
"$ROOT/build/tests/sandbox/corvane-sandbox" --tenant-port "$TENANT_PORT" --client-port "$CLIENT_PORT" \
    --fixtures "$ROOT/tests/sandbox/fixtures" ${CORVANE_SANDBOX_ARGS:-} &
SANDBOX=$!
trap 'kill $SANDBOX 2>/dev/null || true' EXIT
sleep 0.5
"$ROOT/build/src/corvane" --server "http://127.0.0.1:$TENANT_PORT/" "$@"
