# Shared build helpers: warnings, precompiled Qt headers and Qt Test registration.

function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Precompiled Qt headers for a target (kept small so that they stay cheap to build).
function(orv_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QList>
    <QtCore/QMap> <QtCore/QVariant> <QtCore/QDebug> <QtCore/QMutex>)
endfunction()

# orv_add_qtest(<name> LABEL <label> SOURCES <src...> [LIBS <lib...>] [TIMEOUT <s>] [ENV <k=v...>])
# Builds one Qt Test executable and registers it with CTest, run offscreen.
function(orv_add_qtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Core ${T_LIBS})
  orv_warnings(${name})
  # No precompiled header here: a test is one or two translation units, so a
  # header of its own would cost more than it saves. Libraries use orv_qt_pch.
  add_test(NAME ${name} COMMAND ${name})
  # Each test gets a temporary folder of its own, so that nothing it leaves
  # behind reaches the machine's /tmp or another test.
  set(test_tmp "${CMAKE_CURRENT_BINARY_DIR}/tmp/${name}")
  file(MAKE_DIRECTORY "${test_tmp}")
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;TMPDIR=${test_tmp};${T_ENV}")
endfunction()
