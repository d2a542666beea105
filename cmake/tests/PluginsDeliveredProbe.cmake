# Runs the plug-in probe (PROBE) on every delivered plug-in library
# (LIBRARIES, a list of files) and fails unless each one loads, reports the
# SDK level 4 and has its instance function.
if(NOT LIBRARIES)
  message(FATAL_ERROR "no delivered plug-in library")
endif()
foreach(lib IN LISTS LIBRARIES)
  if(NOT EXISTS "${lib}")
    message(FATAL_ERROR "${lib} is not built")
  endif()
  execute_process(COMMAND "${PROBE}" "${lib}" OUTPUT_VARIABLE out RESULT_VARIABLE status TIMEOUT 30)
  string(STRIP "${out}" out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL [[{"loaded":true,"hasSdk":true,"level":4,"hasInstance":true}]])
    message(FATAL_ERROR "${lib}: probe status ${status}, answer ${out}")
  endif()
  message(STATUS "${lib}: ${out}")
endforeach()
