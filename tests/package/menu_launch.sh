#!/usr/bin/env bash
# menu_launch.sh ROOT WORK SHOTS: Pelmora started from the desktop's menu as
# a new user starts it. The unpacked package's desktop entry runs its Exec
# line on a private X display with openbox, with an empty home, no
# registry, no vault and no terminal: the window asks for a new master
# password (typed twice), the page opens in Chromium with the "Pelmora Bar"
# docked above it, and closing the browser window ends it all. Screenshots
# go to SHOTS.
set -euo pipefail
root=$1 work=$2 shots=$3
fail() { echo "FAILED: $*" >&2; [[ -f $work/menu.log ]] && cat "$work/menu.log" >&2; exit 1; }
mkdir -p "$shots"

# Waits up to $1 seconds for the command to succeed.
within() {
  local limit=$1
  shift
  for ((i = 0; i < limit * 5; ++i)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [[ -n ${session:-} ]] && kill "$session" 2>/dev/null
  [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT
within 30 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
within 30 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"

cat >"$work/page.html" <<'PAGE'
<!DOCTYPE html>
<html><head><title>Sign in</title></head><body>
<form action="welcome.html" method="post"><input type="text" name="user"><input type="password" name="password">
<input type="submit" value="Sign in"></form></body></html>
PAGE
command=$(sed -n 's/^Exec=//p' "$root/share/applications/pelmora.desktop")
[[ $command == *' %u' ]] || fail "the desktop entry's command takes no address: $command"
command=${command% %u}
home=$work/menu-home
mkdir -p "$home/run"
chmod 700 "$home/run"
# As the menu starts it: the user's own environment, nothing from a terminal.
# A sanitizer build's own settings (its suppressions) still reach it.
sanitizers=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [[ -n ${!name:-} ]] && sanitizers+=("$name=${!name}")
done
# shellcheck disable=SC2086
(cd "$home" && exec env -i PATH="$root/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    DISPLAY="$DISPLAY" GDK_BACKEND=x11 GSK_RENDERER=cairo GDK_DEBUG=gl-disable "${sanitizers[@]}" \
    $command "file://$work/page.html" </dev/null >"$work/menu.log" 2>&1) &
session=$!

asking() { xdotool search --onlyvisible --name '^Pelmora: a new vault$'; }
within 60 asking || fail "no window asked for a new master password"
window=$(asking | head -1)
sleep 0.5
import -window root "$shots/menu-new-vault.png"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool type --delay 20 "a new user's master password"
xdotool key Tab
xdotool type --delay 20 "a new user's master password"
xdotool key Return

browser() { xdotool search --onlyvisible --class chromium | tail -1; }
bar() { xdotool search --onlyvisible --name '^Pelmora Bar$' | head -1; }
within 90 sh -c "xdotool search --onlyvisible --class chromium | grep -q ." || fail "no browser window opened"
within 60 sh -c "xdotool search --onlyvisible --name '^Pelmora Bar$' | grep -q ." || fail "no Pelmora Bar was shown"
# The bar stands on the browser window's top edge, at its left.
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'; }
docked() {
  read -r bx by bw bh < <(geometry "$(bar)")
  read -r wx wy ww wh < <(geometry "$(browser)")
  (( bx == wx && by + bh <= wy + 1 && by + bh >= wy - 40 ))
}
within 30 docked || fail "the bar is not docked above the browser window"
sleep 1
import -window root "$shots/menu-launch.png"
grep -q 'created the vault' "$work/menu.log" || fail "no vault was made"
[[ -f $home/.local/share/pelmora/vault.db ]] || fail "the vault is not in the user's data directory"

# The user closes the browser window: the session and the manager it started end.
xdotool search --onlyvisible --class chromium | while read -r id; do wmctrl -i -c "$id" || true; done
for ((i = 0; i < 300; ++i)); do kill -0 "$session" 2>/dev/null || break; sleep 0.2; done
kill -0 "$session" 2>/dev/null && fail "the session outlived its browser window"
wait "$session" || fail "the session ended with a failure"
session=
echo "menu launch passed"
