# Drives cmake/CheckResourceNames.cmake (CHECK) the way the build does, on
# resource files written under WORK_DIR: a name registered twice with
# different contents stops it with both files named; the same content under
# one name twice, and one picture under two names, pass.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/app/images" "${WORK_DIR}/sdk/images")
file(WRITE "${WORK_DIR}/app/images/knob.svg" "<svg><circle r=\"33\"/></svg>\n")
file(WRITE "${WORK_DIR}/sdk/images/knob.svg" "<svg><circle r=\"24\"/></svg>\n")
file(WRITE "${WORK_DIR}/sdk/images/same.svg" "<svg><circle r=\"33\"/></svg>\n")
file(WRITE "${WORK_DIR}/app.qrc"
  "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"images/knob.svg\">app/images/knob.svg</file>\n  </qresource>\n</RCC>\n")
# The SDK's form: a prefix and a relative alias, the file given absolute.
file(WRITE "${WORK_DIR}/sdk.qrc"
  "<RCC>\n  <qresource prefix=\"/images\">\n    <file alias=\"knob.svg\">${WORK_DIR}/sdk/images/knob.svg</file>\n  </qresource>\n</RCC>\n")
file(WRITE "${WORK_DIR}/same.qrc"
  "<RCC>\n  <qresource prefix=\"/images/\">\n    <file alias=\"knob.svg\">sdk/images/same.svg</file>\n    <file alias=\"knob_copy.svg\">sdk/images/same.svg</file>\n  </qresource>\n</RCC>\n")
# A block for one language only is a registration of its own.
file(WRITE "${WORK_DIR}/lang.qrc"
  "<RCC>\n  <qresource prefix=\"/images\" lang=\"de\">\n    <file alias=\"knob.svg\">sdk/images/knob.svg</file>\n  </qresource>\n</RCC>\n")

function(run_check name expect_ok)
  file(WRITE "${WORK_DIR}/${name}.txt" "")
  foreach(qrc IN LISTS ARGN)
    file(APPEND "${WORK_DIR}/${name}.txt" "${WORK_DIR}/${qrc}\n")
  endforeach()
  file(REMOVE "${WORK_DIR}/${name}.stamp")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DORV_QRC_LIST=${WORK_DIR}/${name}.txt"
                          "-DORV_STAMP=${WORK_DIR}/${name}.stamp" -P "${CHECK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(expect_ok)
    if(NOT status EQUAL 0 OR NOT EXISTS "${WORK_DIR}/${name}.stamp")
      message(FATAL_ERROR "${name}: expected to pass, status ${status}: ${out}${err}")
    endif()
  else()
    if(status EQUAL 0 OR EXISTS "${WORK_DIR}/${name}.stamp")
      message(FATAL_ERROR "${name}: a clash passed the check: ${out}${err}")
    endif()
    foreach(needle ":/images/knob.svg" "app/images/knob.svg" "sdk/images/knob.svg")
      string(FIND "${err}" "${needle}" at)
      if(at LESS 0)
        message(FATAL_ERROR "${name}: the refusal does not name ${needle}: ${err}")
      endif()
    endforeach()
  endif()
  message(STATUS "${name}: status ${status} as expected")
endfunction()

run_check(two-pictures-one-name FALSE app.qrc sdk.qrc)
run_check(same-picture-twice TRUE app.qrc same.qrc)
run_check(other-language TRUE app.qrc lang.qrc)
