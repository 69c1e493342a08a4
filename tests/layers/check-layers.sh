#!/usr/bin/env bash
# The layers' include rules, by directory, over every source file under the
# tree (tracked or not):
#   core/    standard C++ and POSIX only: includes core/ and no library the
#            other layers use (Qt, libpulse, libwmf, giflib, libmicrohttpd,
#            SQLite, libpq);
#   app/     never ui/, but in a program's entry file (main.cpp, *Main.cpp);
#   server/  no Qt, so neither app/ nor ui/, which are built on it.
# Prints each include that breaks a rule and exits 1 if there is any.
# usage: check-layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"

qt='^<(Q[A-Za-z0-9_]*(\.h)?|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]*\.h)>$|^"(moc_.*|.*\.moc)"$'
libraries='^<(pulse/.*|libwmf/.*|gif_lib\.h|microhttpd\.h|sqlite3\.h|libpq-fe\.h|postgresql/.*)>$'
found=0

complain() { # file line include why
    printf '%s:%s: #include %s: %s\n' "$1" "$2" "$3" "$4"
    found=1
}

while IFS= read -r -d '' file; do
    layer=${file%%/*}
    n=0
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<][^\"\>]*[\"\>]) ]] || continue
        inc=${BASH_REMATCH[1]}
        name=${inc:1:${#inc}-2}
        case $layer in
        core)
            if [[ $inc =~ $qt ]]; then
                complain "$file" "$n" "$inc" "core is standard C++ only, no Qt"
            elif [[ $inc =~ $libraries ]]; then
                complain "$file" "$n" "$inc" "core is standard C++ only, no libraries"
            elif [[ $inc == \"* && $name != core/* ]] || [[ $name =~ ^(app|ui|server|tools|tests|bench|fuzz)/ ]]; then
                complain "$file" "$n" "$inc" "core includes only core/"
            fi
            ;;
        app)
            base=${file##*/}
            if [[ $name == ui/* && $base != main.cpp && $base != *Main.cpp ]]; then
                complain "$file" "$n" "$inc" "only a program's main in app/ includes ui/"
            fi
            ;;
        server)
            if [[ $inc =~ $qt ]]; then
                complain "$file" "$n" "$inc" "server uses no Qt"
            elif [[ $name =~ ^(app|ui)/ ]]; then
                complain "$file" "$n" "$inc" "server uses no Qt, so neither app/ nor ui/"
            fi
            ;;
        esac
    done <"$file"
done < <(find core app server -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \
    -o -name '*.inc' \) -print0 2>/dev/null | sort -z)
exit "$found"
