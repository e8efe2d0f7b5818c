#!/usr/bin/env bash
# package_test.sh BUILD_DIR: installs the build into a temporary prefix and
# checks the layout, then builds the .deb, unpacks it (dpkg-deb -x) into a
# temporary root, and runs the programs from there: --help of each, the
# headless demo, which registers the installed module, runs an installed
# manager on a fresh vault and fills the demo site's forms, and the desktop
# entry started as the menu starts it (menu_launch.sh).
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d -t pelmora-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/pelmora bin/pelmora-manager lib/pelmora/libpelmora.so \
    lib/pelmora/libpelmora-forms.so lib/pelmora/libpelmora-win.so \
    share/applications/pelmora.desktop share/icons/hicolor/scalable/apps/pelmora.svg \
    share/man/man1/pelmora.1 share/man/man1/pelmora-manager.1 \
    lib/systemd/user/pelmora-manager.socket lib/systemd/user/pelmora-manager.service \
    share/pelmora/manager/languages share/pelmora/demo/demo share/pelmora/demo/site; do
  [[ -e $prefix/$file ]] || fail "cmake --install laid out no $file"
done
grep -q '^Exec=pelmora browse --manager-start %u$' "$prefix/share/applications/pelmora.desktop" ||
  fail "the desktop entry does not open URLs"
grep -q '^\.SH' "$prefix/share/man/man1/pelmora.1" || fail "the man page of pelmora is empty"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/pelmora.desktop"
fi

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$work"/deb/*.deb)
dpkg-deb --info "$deb" | grep 'Package: pelmora' >/dev/null || fail "the package is not named pelmora"
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr

"$root/bin/pelmora" --help | grep 'browse' >/dev/null || fail "the unpacked pelmora has no --help"
"$root/bin/pelmora-manager" --help | grep 'serve' >/dev/null || fail "the unpacked pelmora-manager has no --help"

# A new user's private directories; no display: the console session.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
env -u DISPLAY -u WAYLAND_DISPLAY -u PELMORA_REGISTRY -u PELMORA_VAULT \
    -u PELMORA_MANAGER_SOCKET -u PELMORA_DATA_DIR \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    "$root/share/pelmora/demo/demo" >"$work/demo.log" 2>&1 ||
  { cat "$work/demo.log"; fail "the unpacked demo failed"; }
grep -q "$work/root/usr/lib/pelmora/libpelmora.so" "$work/demo.log" ||
  { cat "$work/demo.log"; fail "the demo did not register the unpacked module"; }
grep -q 'name="user" value="ada"' "$work/demo.log" ||
  { cat "$work/demo.log"; fail "the demo did not fill the sign-in page"; }
# From the desktop's menu, where the desktop's programs are at hand.
if command -v Xvfb openbox xdotool xwininfo wmctrl import chromium >/dev/null; then
  "$(dirname "$0")/menu_launch.sh" "$root" "$work" "$build/tests/package/screenshots"
fi
echo "package test passed: $(basename "$deb")"
