#!/usr/bin/env bash
# Fails when a C++ file differs from the layout in .clang-format (fix with: bash scripts/formato.sh --corrigir).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t arquivos < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--corrigir" ]; then
    clang-format -i "${arquivos[@]}"
elif ! clang-format --dry-run --Werror "${arquivos[@]}" 2>/tmp/formato.$$; then
    grep -o '^[^:]*:[0-9]*' /tmp/formato.$$ | sort -u | head -n 40
    rm -f /tmp/formato.$$
    echo "Arquivos fora do formato: rode bash scripts/formato.sh --corrigir"
    exit 1
fi
rm -f /tmp/formato.$$
