#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks that it holds what the desktop needs:
# the program, a valid menu entry that starts it from there, and the icon at every size.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
check() {
  if ! "$@"; then
    echo "install: failed: $*" >&2
    fail=1
  fi
}
entry=$prefix/share/applications/larkhaven.desktop
check test -x "$prefix/bin/larkhaven"
check desktop-file-validate "$entry"
check grep -qx "Exec=\"$prefix/bin/larkhaven\"" "$entry"
check grep -qx "Icon=larkhaven" "$entry"
for n in 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/larkhaven.png
  check test -f "$icon"
  [ -f "$icon" ] && check test "$(identify -format '%wx%h' "$icon")" = "${n}x${n}"
done
[ "$fail" -eq 0 ] && echo "install: the program, its menu entry and its icons are in place"
exit "$fail"
