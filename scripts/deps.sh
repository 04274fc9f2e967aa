# Installs the Debian packages that building, testing and running need, when any is missing.
# Sourced by ./run and ./test.

TRELVIK_PACKAGES=(
    cmake g++ make pkg-config libcli11-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev googletest
    clang-14 libclang-rt-14-dev clang-format-16
    xvfb xauth xdotool imagemagick x11-utils
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    desktop-file-utils dpkg-dev file lintian unzip
    fonts-dejavu-core
    locales-all
    g++-mingw-w64-x86-64-posix wine64 python3
    g++-mingw-w64-i686-posix wine32:i386 nsis
    gpsbabel python3-gpxpy libxml2-utils
)

install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "${TRELVIK_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # The 32-bit Wine is an i386 package: Debian lists it once the architecture is added.
    if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386 &&
        [ "$(dpkg --print-architecture)" != i386 ]; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
