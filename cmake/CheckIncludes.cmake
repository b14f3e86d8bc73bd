# Fails when a source includes a project header from a folder its library may not see.
# Called with FILES (sources), ALLOWED (folders under src/, ";"-separated), ROOT (src/),
# LIBRARY (for the message) and STAMP (written on success).
set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT EXISTS "${ROOT}/${header}")
      continue()
    endif()
    get_filename_component(folder "${header}" DIRECTORY)
    list(FIND ALLOWED "${folder}" at)
    if(at EQUAL -1)
      file(RELATIVE_PATH shown "${ROOT}/.." "${file}")
      string(APPEND faults "${shown}: includes \"${header}\", but ${LIBRARY} does not depend on "
                           "the library of ${folder}/; declare the dependency or move the code\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "layering:\n${faults}")
endif()
# Written rather than touched, so that its folder is made too: Makefile builds do not make it.
file(WRITE "${STAMP}" "")
