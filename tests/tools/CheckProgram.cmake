# Runs velmora-check as a program: the shipped word list passes, a broken
# one is reported line by line with exit status 1, the default file name is
# velmora.dat in the current directory, and unreadable input gives 2. A
# vocabulary gets the words the game leaves out, with the game's reasons.
# Arguments: CHECK (the program), SOURCE (the source tree), WORK (scratch).

function(expect_run expected_rc expected_out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORK})
  if(NOT rc STREQUAL expected_rc)
    message(FATAL_ERROR "${ARGN}: exit status ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  if(NOT out STREQUAL expected_out)
    message(FATAL_ERROR "${ARGN}: printed\n${out}\nexpected\n${expected_out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/00)
file(WRITE ${WORK}/00/goku.gif "GIF89a")
file(WRITE ${WORK}/NESSUN_AIUTO.gif "GIF89a")
set(list "<>Dragon Ball\r\ngoku.gif\\Goku\\fine\r\nno backslash here\r\nmissing.gif\\Vegeta\\x\r\n")
foreach(genre "Pokemon vecchi" "Pokemon Nuovi" "Digimon" "Digimon difficili" "Personaggi vari")
  string(APPEND list "<>${genre}\r\n\\Goku\\x\r\n")
endforeach()
file(WRITE ${WORK}/velmora.dat "${list}")

set(expected "velmora.dat:3: fewer than two backslashes: the game skips this line
velmora.dat:4: help picture \"missing.gif\" found neither as \"00\\missing.gif\" nor as \"missing.gif\": the game shows NESSUN_AIUTO.gif
")
foreach(line 6 8 10 12 14)
  string(APPEND expected "velmora.dat:${line}: no help picture given: the game shows NESSUN_AIUTO.gif\n")
endforeach()

expect_run(0 "" ${CHECK} ${SOURCE}/data/velmora.dat)
expect_run(1 "${expected}" ${CHECK})
expect_run(1 "${expected}" ${CHECK} velmora.dat)
expect_run(2 "" ${CHECK} no-such-file.dat)
expect_run(2 "" ${CHECK} a.dat b.dat)

file(WRITE ${WORK}/lista.kvtml "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><information><title>Prova</title>\
</information><entries><entry id=\"0\"><translation id=\"0\"><text>gatto</text></translation></entry>\
<entry id=\"1\"><translation id=\"0\"><text>precipitevolissimevolmente</text></translation></entry>\
</entries><lessons><container><name>Uno</name><entry id=\"0\"/><entry id=\"1\"/><entry id=\"9\"/>\
</container></lessons></kvtml>")
expect_run(1 "lista.kvtml: \"precipitevolissimevolmente\" left out: è troppo lunga (26 caratteri, al massimo 15)
lista.kvtml: la lezione «Uno» nomina la voce «9», che nel file non c'è
" ${CHECK} lista.kvtml)
file(WRITE ${WORK}/rotta.kvtml "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries>")
expect_run(2 "" ${CHECK} rotta.kvtml)
expect_run(0 "" ${CHECK} /usr/share/apps/kvtml/it/animali.kvtml)
