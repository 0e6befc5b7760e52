#!/usr/bin/env bash
# Installs what is missing, builds and starts Contas a Pagar on a local embedded database
# (created with the schema and sample data on first start).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build
setup_lock_dir
exec "$BUILD/src/contas-pagar" "$@"
