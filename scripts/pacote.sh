#!/usr/bin/env bash
# Builds the Debian package of Contas a Pagar into build/ (contas-pagar_<versão>_<arquitetura>.deb).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build
build_package
