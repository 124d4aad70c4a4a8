# shellcheck shell=bash
# check_installed_tree ROOT PREFIX
# Fails unless ROOT holds exactly the files that installing Quorvik under PREFIX puts there: the
# program with its sound modules and its nine prompts beside it, a relative link to it in bin/, the
# desktop entry, the metainfo, the three icons and the licence as a machine-readable copyright
# file. Needs QUORVIK_APP_ID, QUORVIK_PROGRAM_DIR, QUORVIK_BINDIR, QUORVIK_DATADIR and
# QUORVIK_LICENSE.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check_installed_tree() {
  local root=$1 prefix=$2
  local program_dir=$prefix/$QUORVIK_PROGRAM_DIR
  local link=$prefix/$QUORVIK_BINDIR/quorvik
  local share=$prefix/$QUORVIK_DATADIR
  local id=$QUORVIK_APP_ID

  local expected=("$link" "$program_dir/quorvik" "$program_dir/quorvik_sound.so"
                  "$program_dir/quorvik_sound_sdl.so" "$program_dir/quorvik_pipewire_output.so"
                  "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml"
                  "$share/doc/quorvik/copyright")
  for digit in 1 2 3 4 5 6 7 8 9; do
    expected+=("$program_dir/$digit.wav")
  done
  for size in 32 48 64; do
    expected+=("$share/icons/hicolor/${size}x$size/apps/$id.png")
  done
  diff -u <(printf '%s\n' "${expected[@]}" | sort) \
          <(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) ||
    fail "$root does not hold the files expected under $prefix (- expected, + found)"

  [ -L "$root$link" ] || fail "$link is not a symbolic link"
  [[ $(readlink "$root$link") != /* ]] || fail "$link is not relative: $(readlink "$root$link")"
  [ "$(readlink -f "$root$link")" = "$(readlink -f "$root$program_dir/quorvik")" ] ||
    fail "$link does not lead to $program_dir/quorvik"
  [ -x "$root$program_dir/quorvik" ] && [ "$(head -c 4 "$root$program_dir/quorvik" | tail -c 3)" = ELF ] ||
    fail "$program_dir/quorvik is not an executable program"
  "$(dirname "${BASH_SOURCE[0]}")/check_copyright.py" "$root$share/doc/quorvik/copyright" \
    "$QUORVIK_LICENSE" || fail "$share/doc/quorvik/copyright does not give the licence"
  for digit in 1 2 3 4 5 6 7 8 9; do
    local prompt=$root$program_dir/$digit.wav
    [ "$(head -c 4 "$prompt")" = RIFF ] && [ "$(head -c 12 "$prompt" | tail -c 4)" = WAVE ] ||
      fail "$program_dir/$digit.wav is not a WAV file"
  done
}
