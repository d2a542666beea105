# Configures small scratch projects that declare libraries with orv_add_library
# (cmake/OrvCommon.cmake) and checks the direction check: a dependency against
# the direction stops the configuration with a message naming both libraries,
# whether the used library is declared before or after its user; a dependency
# along the direction configures.
#
#   cmake -DORV_SOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -DGENERATOR=<gen> -P DirectionCheck.cmake
foreach(var ORV_SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(failures 0)

# Configures a project made of <body>; expects success (expect = OK) or a
# failure whose output matches every regular expression in ARGN.
function(check_case name expect body)
  set(src "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${src}")
  file(MAKE_DIRECTORY "${src}")
  file(WRITE "${src}/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(scratch LANGUAGES NONE)\n"
    "list(APPEND CMAKE_MODULE_PATH \"${ORV_SOURCE_DIR}/cmake\")\n"
    "include(OrvCommon)\n"
    "${body}\n"
    "orv_check_deferred_directions()\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${src}" -B "${src}/build" -G "${GENERATOR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  set(ok TRUE)
  if(expect STREQUAL "OK")
    if(NOT rc EQUAL 0)
      set(ok FALSE)
    endif()
  else()
    if(rc EQUAL 0)
      set(ok FALSE)
    endif()
    foreach(re IN LISTS ARGN)
      if(NOT all MATCHES "${re}")
        set(ok FALSE)
      endif()
    endforeach()
  endif()
  if(ok)
    message(STATUS "PASS ${name}")
  else()
    message(STATUS "FAIL ${name} (exit ${rc}):\n${all}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

# settings may use base: configures.
check_case(along_the_direction OK "
orv_add_library(orvlow AREA base INTERFACE)
orv_add_library(orvhigh AREA settings INTERFACE DEPENDS orvlow)")

# base may not use settings, declared before its user.
check_case(against_declared_before FAIL "
orv_add_library(orvhigh AREA settings INTERFACE)
orv_add_library(orvlow AREA base INTERFACE DEPENDS orvhigh)"
  "Library 'orvlow' \\(area base\\) may not depend on 'orvhigh' \\(area settings\\)")

# ... nor one declared after its user (checked once every folder is in).
check_case(against_declared_after FAIL "
orv_add_library(orvlow AREA base INTERFACE PRIVATE_DEPENDS orvhigh)
orv_add_library(orvhigh AREA settings INTERFACE)"
  "Library 'orvlow' \\(area base\\) may not depend on 'orvhigh' \\(area settings\\)")

# Two areas on one level do not see each other (records and remote).
check_case(between_siblings FAIL "
orv_add_library(orvrecordsx AREA records INTERFACE)
orv_add_library(orvremotex AREA remote INTERFACE DEPENDS orvrecordsx)"
  "'orvremotex'" "'orvrecordsx'")

# A product library never links test support.
check_case(product_on_test_support FAIL "
set(ORV_BUILD_TESTS ON)
orv_add_library(orvsupport AREA testing INTERFACE TEST_ONLY)
orv_add_library(orvtop AREA top INTERFACE DEPENDS orvsupport)"
  "'orvtop'" "'orvsupport'")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} direction case(s) failed")
endif()
