# Runs every generator into a scratch directory and compares what it writes
# with data/ byte for byte: the shipped assets are the generators' output,
# and no help picture lies in data/ that the word list no longer names.
# Arguments: WORDS, SOUNDS, WMF, PICTURES, HELP, ICONS (the generators), SOURCE, WORK.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(step
    "${WORDS};${SOURCE}/tools/content/velmora-words.txt;${WORK}/velmora.dat"
    "${SOUNDS};${WORK}" "${WMF};${WORK}" "${PICTURES};${WORK}" "${HELP};${WORK}")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step}: exit status ${rc}\n${err}")
  endif()
endforeach()

file(GLOB_RECURSE generated RELATIVE ${WORK} ${WORK}/*)
list(LENGTH generated count)
if(count LESS 200)
  message(FATAL_ERROR "only ${count} files generated")
endif()
foreach(f ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${f} ${SOURCE}/data/${f} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "data/${f} differs from what the generators write now: run `make assets`")
  endif()
endforeach()
file(GLOB_RECURSE shipped RELATIVE ${SOURCE}/data ${SOURCE}/data/0?/*)
foreach(f ${shipped})
  if(NOT EXISTS ${WORK}/${f})
    message(FATAL_ERROR "data/${f} is no longer generated: run `make assets`")
  endif()
endforeach()

# The desktop icons, kept in packaging/icons.
if(ICONS)
  execute_process(COMMAND ${ICONS} ${WORK}/icons RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ICONS}: exit status ${rc}\n${err}")
  endif()
  file(GLOB icons RELATIVE ${WORK}/icons ${WORK}/icons/*)
  file(GLOB shipped_icons RELATIVE ${SOURCE}/packaging/icons ${SOURCE}/packaging/icons/*)
  if(NOT icons STREQUAL shipped_icons)
    message(FATAL_ERROR "packaging/icons holds ${shipped_icons}, the generator writes ${icons}: run `make assets`")
  endif()
  foreach(f ${icons})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/icons/${f} ${SOURCE}/packaging/icons/${f}
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      message(FATAL_ERROR "packaging/icons/${f} differs from what make-icons writes now: run `make assets`")
    endif()
  endforeach()
endif()
