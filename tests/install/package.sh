#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks what it declares and holds:
# the program, the shipped files, a valid desktop entry, icons and valid AppStream metainfo.
# Usage: package.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

(cd "$build" && cpack -G DEB -B "$scratch/cpack" >/dev/null)
deb=$(ls "$scratch"/cpack/voltaris_*_amd64.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"

fail() { echo "FAIL: $*" >&2; exit 1; }

for needed in libqt6widgets6 libqt6sql6 libqt6network6 libqcustomplot2.1-qt6 qt6-qpa-plugins \
              libqt6sql6-sqlite libqt6sql6-psql; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done

[ -x "$root/usr/bin/voltaris" ] || fail "no /usr/bin/voltaris"
for shipped in "English (United States)" PowerType.dat GoNGReport.frf; do
    [ -f "$root/usr/share/voltaris/$shipped" ] || fail "no /usr/share/voltaris/$shipped"
done
app=io.voltaris.Voltaris
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no SVG icon"
for size in 16 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The PNG header holds width and height as big-endian 32-bit numbers at offsets 16 and 20.
    [ "$(od --endian=big -An -tu4 -j16 -N8 "$png" | xargs)" = "$size $size" ] \
        || fail "$png is not $size by $size"
done

desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml"
echo "package checks passed"
