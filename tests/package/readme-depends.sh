#!/usr/bin/env bash
# The README lists every package's relations whole: for each .deb built, the
# block of the README that starts "    Package: NAME" names the same packages
# in Depends, Recommends and Suggests as the package does (versions aside).
# Arguments: the README, the folder the .debs were built into.
set -euo pipefail
. "$(dirname "$0")/../../tools/drive-game.sh"
need dpkg-deb
readme=$1
dir=$2

# A relation field's package names, one a line, sorted: "a (>= 1), b | c"
# gives a, b, c.
names() {
    tr ',|' '\n\n' | sed 's/(.*)//; s/\[.*\]//; s/^[[:space:]]*//; s/[[:space:]]*$//; /^$/d' | sort
}

# The field of the README's block for a package, continuation lines joined.
readme_field() { # package field
    awk -v pkg="$1" -v field="$2" '
        $0 == "    Package: " pkg { inblock = 1; next }
        inblock && !/^    / { exit }
        inblock && /^    [A-Za-z-]+:/ { infield = (substr($1, 1, length($1) - 1) == field) }
        inblock && infield { sub(/^    [A-Za-z-]+:/, ""); printf "%s ", $0 }
    ' "$readme"
}

debs=("$dir"/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $dir"
checked=0
for deb in "${debs[@]}"; do
    [ -L "$deb" ] && continue
    pkg=$(dpkg-deb -f "$deb" Package)
    grep -qx "    Package: $pkg" "$readme" || fail "the README has no block for the package $pkg"
    for field in Depends Recommends Suggests; do
        want=$(dpkg-deb -f "$deb" "$field" | names)
        have=$(readme_field "$pkg" "$field" | names)
        [ "$want" = "$have" ] ||
            fail "$pkg's $field: the package has [$(echo $want)], the README lists [$(echo $have)]"
    done
    echo "$pkg: the README lists its relations whole"
    checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || fail "no package checked in $dir"
echo "PASS"
