# Runs velmora-check as a program: the shipped word list passes, a broken
# one is reported line by line with exit status 1, the default file name is
# velmora.dat in the current directory, and unreadable input gives 2.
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
