#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo the package installs are valid
# and agree on the application id, and the icon theme holds every size.
# Arguments: the .deb, the application id, a scratch folder.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need dpkg-deb desktop-file-validate appstreamcli identify
deb=$1
id=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share
entry=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$entry" ] || fail "no desktop entry $id.desktop"
[ -f "$metainfo" ] || fail "no metainfo $id.metainfo.xml"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
echo "$out" | grep -E ': error:|: warning:' && fail "desktop-file-validate: $out"
echo "$out" | grep 'more than one main category' && fail "desktop-file-validate: $out"
echo "desktop-file-validate: ${out:-clean}"
# Listed once in a menu: Game the one main category, beside its children's
# and its languages' subcategories.
categories=$(sed -n 's/^Categories=//p' "$entry")
main=$(tr ';' '\n' <<<"$categories" |
    grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' |
    paste -sd';')
[ "$main" = Game ] || fail "main categories '$main' in Categories=$categories, not Game alone"
for extra in KidsGame Languages; do
    grep -qE "(^|;)$extra(;|$)" <<<"$categories" || fail "no $extra in Categories=$categories"
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate --no-net failed"
grep -qx "Icon=$id" "$entry" || fail "the entry does not name the icon $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$id.png
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] || fail "no $size pixel icon at $png"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
zcat "$share/man/man6/velmora.6.gz" | grep -q '^\.TH VELMORA 6' || fail "no manual page velmora.6"
echo "PASS"
