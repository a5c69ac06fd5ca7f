#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
set -euo pipefail
me="install-deps.sh"

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  libcjson-dev libcurl4-openssl-dev libsodium-dev libcpp-httplib-dev libpugixml-dev libssl-dev libpng-dev libcairo2-dev
  curl openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "$me: these Debian packages are missing: ${missing[*]}" >&2
  echo "$me: apt-get is not here to install them (this is for Debian 12); install them another way." >&2
  exit 1
fi
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$me: these Debian packages are missing: ${missing[*]}" >&2
    echo "$me: installing them needs root, and this is not root and there is no sudo." >&2
    echo "$me: run it as root, or as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing needs root: using sudo, which may ask for your password." >&2
  as_root=(sudo "${as_root[@]}")
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y "${missing[@]}"
