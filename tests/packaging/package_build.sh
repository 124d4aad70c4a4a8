#!/usr/bin/env bash
# cpack makes the Debian package into OUT: its fields name the package, its version, section and
# maintainer, the libraries and the X11 platform plugin it needs, the Wayland plugin and the ALSA
# library it recommends; it holds the install tree under /usr. Arguments: the build folder, the
# version, OUT (emptied first).
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"

build=$1 version=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$out/cpack.log")"
deb=$out/quorvik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $deb: $(ls "$out")"

field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = quorvik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | head -n 1)" = "tally counter for the numeric keypad" ] ||
  fail "Description: $(field Description)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long text"
depends=$(field Depends)
# The sound modules' libraries are read from them as the program's are: libsndfile, SDL2 and the
# sound servers' client libraries (Debian 13 names some of them with t64).
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins \
  libsndfile1 libsdl2-2.0-0 libpulse0 libpipewire-0.3-0; do
  [[ ", $depends," =~ ", $package"(t64)?[\ ,] ]] || fail "Depends lacks $package: $depends"
done
# The Wayland platform plugin, so that a Wayland desktop runs the program as its own client.
recommends=$(field Recommends)
[[ ", $recommends," =~ ", qt6-wayland"[\ ,] ]] || fail "Recommends lacks qt6-wayland: $recommends"

dpkg-deb --extract "$deb" "$out/tree"
check_installed_tree "$out/tree" /usr
echo "$deb is complete"
