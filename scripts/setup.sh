#!/usr/bin/env bash
# Installs the Debian packages the game and its tests build against, but only
# the ones that are missing, so a second run costs nothing. Works as root and,
# for a normal user, through sudo. `setup.sh fuzz` adds clang and libFuzzer,
# which only the fuzz build needs; `setup.sh web` adds clang, lld, llvm's archiver
# and the wasm32-wasi C and C++ libraries the WebAssembly build compiles
# against, OpenGL ES 3.0's headers (the module draws with WebGL 2; it links
# no GL library) and Debian's Chromium, which the browser tests drive; then
# the page's npm packages (web/package-lock.json) into web/node_modules.
# Node (the headless module, the site's server and its tests, the page's
# files packed) and openssl (that server's certificates) come always.
# `setup.sh serve FOLDER` makes the certificates `make serve` serves the site
# with, in FOLDER (scripts/serve-certificate.sh), for this machine's network
# addresses.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libcli11-dev
  libsdl2-dev libimgui-dev libstb-dev libgl-dev libegl-dev libgl1-mesa-dri mesa-utils
  xvfb xauth fonts-dejavu-core
  nodejs openssl
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-19 libfuzzer-19-dev libclang-rt-19-dev)
fi
if [ "${1:-}" = web ]; then
  packages+=(clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32
             wasi-libc llvm-19 libgles-dev chromium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's packages, exactly as locked; npm keeps what it fetched in its
# cache, so a reinstall needs no network. Skipped while node_modules is
# newer than the lock it was installed from.
if [ "${1:-}" = web ]; then
  web="$(dirname "$0")/../web"
  if [ ! "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]; then
    echo "Installing the page's npm packages"
    (cd "$web" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
  fi
fi

if [ "${1:-}" = serve ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  read -r -a addresses <<<"$(node --input-type=module \
    -e "import { lanAddresses } from '$here/../web/serve.mjs'; console.log(lanAddresses().join(' '))")"
  bash "$here/serve-certificate.sh" "$2" "${addresses[@]}"
fi
