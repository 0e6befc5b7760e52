#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a floor above its own, or of another screen subsystem.
# Also fails on a setStyleSheet outside the table of looks (platform/ui/aparencia.cpp).
# What each folder may include is listed below; app and main.cpp may include anything. A screen of another
# subsystem opens through the registry (dialogs/telas.h).
set -euo pipefail
cd "$(dirname "$0")/../src"

plataforma="platform/os platform/db platform/ui platform/report"
subsistemas="access cheques payables payment receipts registers reports"
declare -A permitidos=(
    [platform/os]="platform/os"
    [platform/db]="platform/db"
    [common]="common platform/os"
    [data]="data common platform/os platform/db"
    [platform/ui]="platform/ui platform/os platform/db"
    [platform/report]="platform/report platform/ui platform/os platform/db"
    [dialogs]="dialogs data common $plataforma"
)
for s in $subsistemas; do permitidos[$s]="$s dialogs data common $plataforma"; done

pasta_de() {
    case "$1" in
        platform/*) echo "$1" | cut -d/ -f1-2 ;;
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

erros=0
while IFS= read -r arquivo; do
    origem="$(pasta_de "$arquivo")"
    # app and main.cpp put everything together.
    [ -z "$origem" ] || [ "$origem" = app ] && continue
    while IFS= read -r incluido; do
        destino="$(pasta_de "$incluido")"
        [ -z "$destino" ] && continue
        if [[ " ${permitidos[$origem]} " != *" $destino "* ]]; then
            echo "$arquivo inclui $incluido ($origem não pode depender de $destino)"
            erros=$((erros + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$arquivo")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

# Colours and fonts live in one table of looks.
while IFS= read -r linha; do
    echo "$linha: setStyleSheet fora de platform/ui/aparencia.cpp (use ui::aplicar)"
    erros=$((erros + 1))
done < <(grep -rn 'setStyleSheet' --include='*.cpp' --include='*.h' . | sed 's|^\./||' | grep -v '^platform/ui/aparencia\.cpp:')

if [ "$erros" -gt 0 ]; then
    echo "$erros problema(s) de camadas"
    exit 1
fi
echo "Camadas: nenhuma inclusão fora do lugar"
