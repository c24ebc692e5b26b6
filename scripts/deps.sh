#!/usr/bin/env bash
# Makes sure the build and test tools are on this machine. As root it installs
# the missing Debian packages with apt-get; otherwise it names them and stops.
# Usage: scripts/deps.sh build|package|test
#   build: the tool chain; package: also what `cpack -G DEB` needs (the
#   shared-library dependencies through dpkg-shlibdeps, which finds the
#   executables with file); test: all of it, and the test tools (groff checks
#   the manual page, lintian the Debian package).
set -euo pipefail
need_build=(g++ cmake ninja-build pkg-config libncurses-dev libcairo2-dev libfreetype-dev fonts-dejavu-core libcups2-dev libcrypt-dev libical-dev)
need_package=(dpkg-dev file)
need_test=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime python3 python3-dbfread python3-dbf dbview groff-base cups cups-client poppler-utils lintian)
want=("${need_build[@]}")
case "${1:-build}" in
  package) want+=("${need_package[@]}") ;;
  test) want+=("${need_package[@]}" "${need_test[@]}") ;;
esac

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
