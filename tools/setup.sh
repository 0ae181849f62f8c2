#!/usr/bin/env bash
# Shared by ./run and ./test: installs the missing Debian packages of the whole stack, then configures,
# builds and stages the program folder in build/. Idempotent: a second call only rebuilds what changed.
# KVR_JOBS limits the parallel compile jobs (all cores by default).
# With KVR_SANITIZE=1 the build is one with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
# With KVR_FUZZ=1 it builds only the fuzz targets of fuzz/, with clang, in build-fuzz/ (tools/fuzz.sh).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${KVR_FUZZ:-0}" = 1 ]; then
    sanitize=OFF
    build=${KVR_BUILD_DIR:-$top/build-fuzz}
elif [ "${KVR_SANITIZE:-0}" = 1 ]; then
    sanitize=ON
    build=${KVR_BUILD_DIR:-$top/build-asan}
else
    sanitize=OFF
    build=${KVR_BUILD_DIR:-$top/build}
fi

packages=(
    # build and program
    cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-svg-dev qt6-image-formats-plugins
    qt6-translations-l10n libmagick++-dev libjpeg62-turbo-dev libzip-dev zipcmp zipmerge ziptool
    libcurl4-openssl-dev libssl-dev liblcms2-dev liblcms2-utils libexiv2-dev libburn-dev libisofs-dev
    libisoburn-dev xorriso fonts-dejavu-core fonts-liberation libgtest-dev libgmock-dev libbenchmark-dev
    fonts-inter breeze-icon-theme
    # test peers
    clang-format python3 python3-pyftpdlib python3-cryptography zip unzip libxml2-utils poppler-utils imagemagick icc-profiles-free
    xvfb xauth x11-apps x11-utils xdotool curl genisoimage
    # benchmark peers
    libvips-tools libvips-dev libjpeg-turbo-progs hyperfine
)

if [ "${KVR_FUZZ:-0}" = 1 ]; then
    # clang with libFuzzer's driver and its sanitizer runtimes
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=${KVR_JOBS:-$(nproc)}
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR_SANITIZE=$sanitize)
targets=()
if [ "${KVR_FUZZ:-0}" = 1 ]; then
    configure+=(-DKVR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    targets=(--target kvr_fuzz)
fi
cmake -S "$top" -B "$build" -G Ninja "${configure[@]}" >/dev/null
if ! cmake --build "$build" --parallel "$jobs" "${targets[@]}"; then
    # Qt's generated meta-object code can go stale when new classes arrive in an existing build tree;
    # regenerate it once before giving up.
    echo "Build failed; regenerating Qt's generated code and building once more."
    find "$build" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
    cmake --build "$build" --parallel "$jobs" "${targets[@]}"
fi
