#!/usr/bin/env bash
# Installs a build into a scratch prefix as a packager would, checks that the program, its
# assets, the desktop's files, the manual page and the documents are in place and valid, starts
# the installed program through bin/ from another folder on a virtual X server as far as its
# title screen, then uninstalls it and checks that nothing is left. Nothing outside the scratch
# folder is touched.
#   install_test.sh BUILD_FOLDER ASSET...
set -uo pipefail

build=$1
shift
assets=("$@")

scratch=$(mktemp -d)
prefix=$scratch/prefix
program_pid=""
server_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null || {
  echo "FAIL: cmake --install" >&2
  exit 1
}

# The program and every asset together in their own folder, and bin/zirkulon leading there.
program_dir=$prefix/lib/zirkulon
[ -L "$prefix/bin/zirkulon" ] || fail "bin/zirkulon is not a link"
[ "$(readlink -f "$prefix/bin/zirkulon")" = "$program_dir/zirkulon" ] ||
  fail "bin/zirkulon does not lead to lib/zirkulon/zirkulon"
[ -x "$program_dir/zirkulon" ] || fail "lib/zirkulon/zirkulon is not an executable"
for asset in "${assets[@]}"; do
  [ -s "$program_dir/$asset" ] || fail "lib/zirkulon/$asset is missing"
done

# What the desktop finds the game by.
desktop_entry=$prefix/share/applications/zirkulon.desktop
[ -f "$desktop_entry" ] || fail "the desktop entry is missing"
grep -qx 'StartupWMClass=zirkulon' "$desktop_entry" || fail "the desktop entry lacks its window class"
[ -f "$prefix/share/metainfo/org.zirkulon.zirkulon.metainfo.xml" ] || fail "the metainfo is missing"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zirkulon.png
  file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
    fail "no ${size}x${size} PNG icon in the hicolor theme"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop_entry" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate is not installed, the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  # The whole tree: the metainfo, and the desktop entry and icon it refers to.
  appstreamcli validate-tree --no-net "$prefix" >"$scratch/appstream.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$scratch/appstream.log")"
else
  echo "note: appstreamcli is not installed, the metainfo is not validated"
fi

# The manual page (the package test renders it) and the documents.
gzip -t "$prefix/share/man/man6/zirkulon.6.gz" 2>/dev/null || fail "no manual page in share/man/man6"
for doc in copyright changelog.gz; do
  [ -s "$prefix/share/doc/zirkulon/$doc" ] || fail "share/doc/zirkulon/$doc is missing"
done

# The installed program answers on the terminal through its link, with no display to open.
version=$(env -u DISPLAY "$prefix/bin/zirkulon" --version 2>&1)
[[ "$version" == "zirkulon "* ]] || fail "bin/zirkulon --version printed: $version"

# A run of the installed program from elsewhere: Play in the screen-mode dialog, then Escape on
# the title screen, which saves the hall of fame and ends with status 0. A missing asset would
# stop it with a message instead. In a sanitized build, address and undefined-behaviour errors
# still end it, but leaks are not looked for: the X11, D-Bus and GL driver libraries of a real
# window keep memory to the end, some in modules unloaded before the leak check could name them.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
  server_pid=$!
  for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(cat "$scratch/display")"
  mkdir -p "$scratch/elsewhere"
  (cd "$scratch/elsewhere" &&
    XDG_DATA_HOME=$scratch/data SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS=detect_leaks=0 \
      exec "$prefix/bin/zirkulon" 2>"$scratch/program.log") &
  program_pid=$!

  # Both windows carry the class the desktop entry names.
  has_class() { xdotool search --classname '^zirkulon$' | grep -qx "$1"; }
  dialog=$(timeout 30 xdotool search --sync --name '^Zirkulon screen mode$' | head -n 1)
  if [ -z "$dialog" ]; then
    fail "no screen-mode dialog"
  else
    has_class "$dialog" || fail "the dialog's window class is not zirkulon"
    xdotool mousemove --window "$dialog" 100 109 click 1 # the Play button's middle
    game=""
    for _ in $(seq 600); do
      game=$(xdotool search --classname '^zirkulon$' | grep -vx "$dialog" | head -n 1)
      [ -n "$game" ] && break
      sleep 0.1
    done
    [ -n "$game" ] || fail "no game window of class zirkulon"
  fi
  for _ in $(seq 120); do
    kill -0 "$program_pid" 2>/dev/null || break
    xdotool key Escape
    sleep 0.5
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the installed program did not end on Escape"
  else
    wait "$program_pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the installed program ended with status $status"
    [ -s "$scratch/data/Zirkulon/scores.dat" ] || fail "the title screen was not reached"
  fi
  program_pid=""
  [ "$failures" -eq 0 ] || cat "$scratch/program.log" >&2
else
  echo "note: Xvfb or xdotool is not installed, the installed program is not started"
fi

# Uninstalling takes away every file, and the program's folder.
cmake -DPREFIX="$prefix" -P "$build/uninstall.cmake" >/dev/null || fail "uninstall"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after uninstalling: $left"
[ ! -e "$program_dir" ] || fail "lib/zirkulon is left after uninstalling"
[ ! -e "$prefix/share/doc/zirkulon" ] || fail "share/doc/zirkulon is left after uninstalling"

[ "$failures" -eq 0 ]
