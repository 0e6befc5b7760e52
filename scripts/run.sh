#!/usr/bin/env bash
# Installs what is missing, builds and starts Contas a Pagar on a local embedded database
# (created with the schema and sample data on first start).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build
setup_lock_dir

export CONTASPAGAR_RAIZ="${CONTASPAGAR_RAIZ:-$HOME/.config/contas-pagar}"
DADOS="${CONTASPAGAR_DADOS:-$HOME/.local/share/contas-pagar}"
BANCO="$DADOS/talimar.fdb"
mkdir -p "$CONTASPAGAR_RAIZ" "$DADOS"
# First start: a demonstration database and a settings file that points at it. An existing settings file
# (written by the connection set-up dialog) is left as it is.
if [ ! -e "$BANCO" ]; then
    "$BUILD/src/contas-pagar" --criar-banco "$BANCO" --exemplo
fi
if [ ! -e "$CONTASPAGAR_RAIZ/TALIMAR.Ini" ]; then
    printf '[DADOS]\r\nDATABASE=%s\r\n' "$BANCO" > "$CONTASPAGAR_RAIZ/TALIMAR.Ini"
fi
echo "Usuários de demonstração: ADMIN (senha 123) e MARIA (senha MARIA)."
exec "$BUILD/src/contas-pagar" "$@"
