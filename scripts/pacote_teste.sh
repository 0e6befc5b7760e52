#!/usr/bin/env bash
# CI check of the Debian package: built from the build folder, its dependencies resolve from the packages
# installed (nothing downloaded), it installs, the installed program answers --versao and creates a database
# without any window; then it is removed again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
DEB="$(build_package 2>/dev/null)"
echo "Pacote: $DEB"
dpkg-deb -I "$DEB" | grep -E '^ (Package|Version|Depends):'
# dpkg refuses the package when a dependency is missing; apt then brings what is missing (nothing, in CI).
if ! as_root dpkg -i "$DEB" >/dev/null; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -f -y >/dev/null
fi
dpkg-query -W -f='${Status}' contas-pagar | grep -q "install ok installed" || { echo "O pacote não instalou"; exit 1; }
trap 'as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y contas-pagar >/dev/null || true' EXIT

versao="$(contas-pagar --versao)"
esperada="$(dpkg-deb -f "$DEB" Version)"
[ "$versao" = "Contas a Pagar $esperada" ] || { echo "--versao respondeu \"$versao\""; exit 1; }
for f in /usr/share/applications/contas-pagar.desktop /usr/share/icons/hicolor/scalable/apps/contas-pagar.svg \
         "/usr/lib/contas-pagar/Relatorios/CONTAS A PAGAR.rtm"; do
    [ -e "$f" ] || { echo "Falta $f"; exit 1; }
done
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"; as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y contas-pagar >/dev/null || true' EXIT
HOME="$TMP" QT_QPA_PLATFORM=offscreen contas-pagar --criar-banco "$TMP/talimar.fdb" --exemplo
[ -s "$TMP/talimar.fdb" ] || { echo "O banco não foi criado"; exit 1; }
echo "Pacote conferido: $versao"
