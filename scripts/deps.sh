# Installs the Debian packages the build, the tests or the demo need and that
# are missing. Sourced by scripts/test and scripts/demo.

# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >/dev/null &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ cmake ninja-build libncurses-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime direwolf python3
    groff-base dpkg-dev file fakeroot systemd procps)
# The fuzz build (scripts/fuzz): clang with libFuzzer and the sanitizers' runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
