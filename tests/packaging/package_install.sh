#!/usr/bin/env bash
# As root: apt installs the package that package_build.sh made, /usr/bin/quorvik leads to the
# installed program with its prompts beside it, the desktop entry's command starts that program
# and its window shows on a private X server; then apt removes the package again. The test leaves the machine as it found
# it, so it skips (exit 77) for other users, on a machine where quorvik is installed already, and
# fails, installing nothing, when apt would have to bring in other packages too. Arguments: the
# version and the folder that holds the package.
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"

version=$1 folder=$2
deb=$folder/quorvik_${version}_$(dpkg --print-architecture).deb
title='^Quorvik \(V:20161010\)$'
program=/usr/$QUORVIK_PROGRAM_DIR/quorvik
desktop_entry=/usr/$QUORVIK_DATADIR/applications/$QUORVIK_APP_ID.desktop

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' quorvik 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: quorvik is installed on this machine, and stays as it is"
  exit 77
fi
simulation=$(apt-get install --simulate "$deb" 2>&1) || fail "apt-get cannot install $deb: $simulation"
others=$(awk '$1 == "Inst" && $2 != "quorvik" { print $2 }' <<<"$simulation")
[ -z "$others" ] || fail "apt would also install ${others//$'\n'/ }; scripts/setup should install them"

work=$(mktemp -d)
installed=false app='' xvfb=''
# Ends the program and the X server, and removes the package; each only once.
stop() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=''
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=''
  fi
  if $installed; then
    installed=false
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove -y -q quorvik >"$work/remove.log" 2>&1 ||
      { echo "FAIL: apt-get remove failed: $(cat "$work/remove.log")" >&2; return 1; }
  fi
}
on_exit() {
  local status=$?
  stop || status=1
  rm -rf "$work"
  exit "$status"
}
trap on_exit EXIT

installed=true
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -q "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$work/install.log")"

[ "$(readlink -f /usr/bin/quorvik)" = "$program" ] ||
  fail "/usr/bin/quorvik leads to $(readlink -f /usr/bin/quorvik), not to $program"
for digit in 1 2 3 4 5 6 7 8 9; do
  [ -f "$(dirname "$program")/$digit.wav" ] || fail "no prompt $digit.wav beside $program"
done

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n 1 "$work/display")

command=$(sed -n 's/^Exec=//p' "$desktop_entry")
[ -n "$command" ] || fail "$desktop_entry has no Exec line"
# The command is split into words as a launcher splits it; it has no field codes.
# shellcheck disable=SC2086
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH=/usr/bin:/bin DISPLAY="$display" \
  $command >"$work/program.log" 2>&1 </dev/null &
app=$!
DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name "$title" >/dev/null ||
  fail "no window titled $title within 30 s; the program said: $(cat "$work/program.log")"
[ "$(readlink "/proc/$app/exe")" = "$program" ] ||
  fail "the window belongs to $(readlink "/proc/$app/exe"), not to $program"

stop
[ ! -e /usr/bin/quorvik ] && [ ! -e "$program" ] || fail "apt-get remove left the program behind"
! dpkg-query -W -f='${Status}' quorvik 2>/dev/null | grep -q 'ok installed' ||
  fail "apt-get remove left quorvik installed"
echo "installed, started from its menu entry, showed its window, removed"
