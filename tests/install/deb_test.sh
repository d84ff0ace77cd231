#!/usr/bin/env bash
# Builds the Debian package from the build (cpack -G DEB) and checks it: its name, its control
# fields (dependencies found by dpkg-shlibdeps), its contents, and lintian with no error.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh --tests installs it)" >&2; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=$work/velmora_${VELMORA_VERSION}_${arch}.deb
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$work")"; exit 1; }

info=$(dpkg-deb -I "$deb")
for field in "Package: velmora" "Version: $VELMORA_VERSION" "Architecture: $arch" "Section: misc"; do
  grep -qx " $field" <<<"$info" || fail "control lacks '$field'"
done
grep -qx '  up to four choices each, an inventory and a saved game. It holds the editor' <<<"$info" ||
  fail "the long description is not as written: $info"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libncursesw6 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

listing=$(dpkg-deb -c "$deb")
contents=$(awk '{print $6}' <<<"$listing")
for f in ./usr/bin/velmora ./usr/bin/player ./usr/bin/VelmoraEdit ./usr/share/velmora/Pomoc.html \
  ./usr/share/applications/velmora-player.desktop ./usr/share/applications/velmoraedit.desktop \
  ./usr/share/mime/packages/velmora.xml ./usr/share/icons/hicolor/scalable/apps/velmora-player.svg \
  ./usr/share/man/man1/velmora.1.gz ./usr/share/bash-completion/completions/velmora \
  ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
# Owned by root, programs runnable by all.
strangers=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$strangers" ] || fail "files not owned by root: $strangers"
grep -q '^-rwxr-xr-x .* \./usr/bin/velmora$' <<<"$listing" || fail "velmora is not 0755"

lintian_out=$(lintian --fail-on error --allow-root "$deb" 2>&1) || fail "lintian: $lintian_out"
echo "$lintian_out"
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): all checks passed"
