# Shared by run.sh and test.sh: packages, build, Firebird lock folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
PACKAGES=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libgl-dev fonts-dejavu-core fonts-urw-base35 qt6-translations-l10n
          firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
          libgtest-dev libgmock-dev clang-format poppler-utils dpkg-dev fakeroot qt6-charts-dev libxlsxwriter-dev unzip)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Instalando: ${missing[*]}"
        as_root apt-get update
        # The server package asks for a password unless told not to.
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    fi
}

build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCP_WERROR="${CP_WERROR:-OFF}" >/dev/null
    cmake --build "$BUILD" -j "$(nproc)"
}

# The .deb from the build folder; prints its path.
build_package() {
    (cd "$BUILD" && cpack -G DEB >/dev/null)
    ls -t "$BUILD"/contas-pagar_*.deb | head -n 1
}

# The embedded engine keeps its lock files in /tmp/firebird, writable only by the firebird group.
setup_lock_dir() {
    if [ "$(id -u)" -ne 0 ] && [ -z "${FIREBIRD_LOCK:-}" ]; then
        export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-/tmp}/contas-pagar-firebird-$(id -u)"
        mkdir -p "$FIREBIRD_LOCK"
    fi
}
