#!/usr/bin/env bash
# The include rules of check-layers.sh, case by case on a scratch tree of one
# file each: what each layer may and may not include.
# usage: layers-test.sh SOURCE_DIR SCRATCH_DIR
set -u
check=$1/tests/layers/check-layers.sh
scratch=$2
failures=0

# file | include line | verdict (ok: passes, the rule's words: fails saying so)
cases=(
  "core/Board.cpp|#include <vector>|ok"
  "core/TextFile.cpp|#include <unistd.h>|ok"
  "core/Board.cpp|#include \"core/Text.h\"|ok"
  "core/play/Model.h|#include \"core/Board.h\"|ok"
  "core/Board.cpp|#include <QString>|no Qt"
  "core/Board.cpp|#include <QtCore/QString>|no Qt"
  "core/Board.cpp|#include <qglobal.h>|no Qt"
  "core/play/Model.cpp|  #  include <QList>|no Qt"
  "core/Board.h|#include \"Board.moc\"|no Qt"
  "core/Text.cpp|#include <pulse/context.h>|no libraries"
  "core/Text.cpp|#include <sqlite3.h>|no libraries"
  "core/Board.cpp|#include \"app/Sound.h\"|only core/"
  "core/Board.cpp|#include \"ui/Form1.h\"|only core/"
  "core/Board.cpp|#include \"server/Store.h\"|only core/"
  "core/Board.cpp|#include <ui/Form1.h>|only core/"
  "core/Board.cpp|#include \"Text.h\"|only core/"
  "app/main.cpp|#include \"ui/Form1.h\"|ok"
  "app/EditorMain.cpp|#include \"ui/Form1.h\"|ok"
  "app/QtText.cpp|#include <QString>|ok"
  "app/QtText.cpp|#include \"core/Text.h\"|ok"
  "app/QtText.cpp|#include \"ui/Form1.h\"|includes ui/"
  "app/kvtml/Reader.h|#include \"ui/game/Form2.h\"|includes ui/"
  "app/mainwindow.cpp|#include \"ui/Form1.h\"|includes ui/"
  "server/Pages.cpp|#include \"core/Text.h\"|ok"
  "server/Pages.cpp|#include <microhttpd.h>|ok"
  "server/Pages.cpp|#include <QByteArray>|no Qt"
  "server/Pages.cpp|#include <QtNetwork/QTcpServer>|no Qt"
  "server/db/Pg.h|#include \"app/QtText.h\"|neither app/ nor ui/"
  "server/Pages.cpp|#include \"ui/Palette.h\"|neither app/ nor ui/"
  "ui/Form1.cpp|#include \"app/Sound.h\"|ok"
  "tools/make-icons.cpp|#include <QSvgRenderer>|ok"
)

for c in "${cases[@]}"; do
    IFS='|' read -r file line verdict <<<"$c"
    rm -rf "$scratch" && mkdir -p "$scratch/$(dirname "$file")"
    printf '// a case\n%s\n' "$line" >"$scratch/$file"
    out=$("$check" "$scratch" 2>&1)
    status=$?
    if [ "$verdict" = ok ]; then
        [ "$status" -eq 0 ] && [ -z "$out" ] && continue
        echo "FAIL: $file with '$line' was refused: $out"
    else
        [ "$status" -eq 1 ] && [[ $out == "$file:2: "*"$verdict"* ]] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] &&
            continue
        echo "FAIL: $file with '$line' should fail with '$verdict' at line 2 (status $status): $out"
    fi
    failures=$((failures + 1))
done

# Several faults in one tree: each is named, in one run.
rm -rf "$scratch" && mkdir -p "$scratch/core" "$scratch/server" "$scratch/app"
printf '#include <QString>\n#include <string>\n#include "ui/Form1.h"\n' >"$scratch/core/A.h"
printf '#include <QObject>\n' >"$scratch/server/B.cpp"
printf '#include "ui/Form1.h"\n' >"$scratch/app/C.cpp"
out=$("$check" "$scratch")
status=$?
expected="app/C.cpp:1: core/A.h:1: core/A.h:3: server/B.cpp:1: "
got=$(printf '%s\n' "$out" | sed 's/\(:[0-9]*:\) .*/\1/' | tr '\n' ' ')
if [ "$status" -ne 1 ] || [ "$got" != "$expected" ]; then
    echo "FAIL: a tree of four faults gave status $status and: $out"
    failures=$((failures + 1))
fi

rm -rf "$scratch"
[ "$failures" -eq 0 ] || exit 1
echo "${#cases[@]} include cases and a tree of four faults judged as the layers want"
