# Shared by the Quick start commands: installs missing Debian packages, configures and builds.
# Sourced, not run.

# Build tools and libraries that both the program and its tests need.
AT91_BUILD_PACKAGES=(g++ cmake make pkgconf qt6-base-dev libqt6svg6 libgl-dev libcli11-dev nlohmann-json3-dev libtomlplusplus-dev fonts-dejavu-core fonts-liberation2)

# Installs those of the named packages that are not installed yet, through sudo when not root.
at91_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds one preset from the project's root.
at91_build() {
    local preset=$1
    shift
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset" --parallel "$(nproc)"
}
