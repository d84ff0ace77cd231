#!/usr/bin/env bash
# Builds the Debian package from the build (cpack -G DEB) and checks it: its name, its control
# fields (dependencies found by dpkg-shlibdeps), its contents, Debian's hardening in every program,
# and lintian with no warning.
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
for f in ./usr/bin/velmora ./usr/bin/velmora-player ./usr/bin/VelmoraEdit \
  ./usr/libexec/velmora/velmora-layout ./usr/libexec/velmora/velmora-print ./usr/share/velmora/Pomoc.html \
  ./usr/share/applications/velmora-player.desktop ./usr/share/applications/velmoraedit.desktop \
  ./usr/share/mime/packages/velmora.xml ./usr/share/icons/hicolor/scalable/apps/velmora-player.svg \
  ./usr/share/man/man1/velmora.1.gz ./usr/share/bash-completion/completions/velmora \
  ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz \
  ./usr/share/doc/velmora/THIRD-PARTY-NOTICES ./usr/share/doc/velmora/NOTICE-web.txt; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
# Owned by root, programs runnable by all.
strangers=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$strangers" ] || fail "files not owned by root: $strangers"
grep -q '^-rwxr-xr-x .* \./usr/bin/velmora$' <<<"$listing" || fail "velmora is not 0755"

grep -q '^\./usr/bin/player$' <<<"$contents" && fail "the package installs the generic command player"
# The licence: machine-readable, MIT (Expat).
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velmora/copyright)
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' <<<"$copyright" || fail "copyright does not give the MIT (Expat) licence"

# Debian's hardening (dpkg-buildflags) in every program: PIE, full RELRO (relro and bind now),
# the stack protector and fortified functions where the code calls them.
grep -qx 'VELMORA_HARDENING:BOOL=ON' "$build/CMakeCache.txt" ||
  fail "the build was configured without VELMORA_HARDENING: the package would lack Debian's hardening flags"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in usr/bin/velmora usr/bin/velmora-player usr/bin/VelmoraEdit \
  usr/libexec/velmora/velmora-layout usr/libexec/velmora/velmora-print; do
  elf=$unpacked/$program
  readelf -h "$elf" | grep -q 'Type: *DYN' || fail "$program is not PIE"
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program has no RELRO"
  readelf -dW "$elf" | grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' || fail "$program is not linked with -z now"
done
symbols=$(readelf -sW --dyn-syms "$unpacked/usr/bin/velmora")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "velmora is built without the stack protector"
grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "velmora is built without _FORTIFY_SOURCE"

lintian_out=$(lintian --fail-on warning --allow-root "$deb" 2>&1) || fail "lintian: $lintian_out"
echo "$lintian_out"
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): all checks passed"
