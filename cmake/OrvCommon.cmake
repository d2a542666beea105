# Shared build helpers: warnings, shared precompiled headers, Qt Test registration
# and the library function with its direction check.

# The exit status of a program that a sanitizer ends (ORV_SANITIZE): none of
# our programs ends with it otherwise.
set(ORV_SANITIZER_EXITCODE 86)

function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# ---------------------------------------------------------------------------
# Precompiled headers. There are two, each built once by a small host target
# and reused (REUSE_FROM) by every library or every test executable: one
# header per target would cost more to build than most targets, with their
# handful of sources, would save.
#
# GCC takes a precompiled header only where it sees the same macros as when
# the header was built: every command-line macro of the host must be defined
# the same way in the user, and the user may add macros the header never reads.
# So each host has the least set of macros that all its users share:
#  - orvlibpch: Qt Core only (QT_CORE_LIB); libraries add Gui, Network, export
#    macros and ZD77_VENDOR_ID, which QtCore's headers do not read.
#  - orvtestpch: the Qt modules every test links (ORV_TEST_QT_MODULES). QtTest
#    chooses its helpers and QTEST_MAIN's application class by QT_GUI_LIB,
#    QT_WIDGETS_LIB and QT_NETWORK_LIB, so every test links exactly these
#    (libraries may add modules whose macros QtTest does not read).
# CMake builds with -Winvalid-pch, so a target that cannot use its header
# says so in the build output.
set(ORV_LIB_PCH_HOST orvlibpch)
set(ORV_TEST_PCH_HOST orvtestpch)
set(ORV_TEST_QT_MODULES Qt6::Test Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)

set(ORV_LIB_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QList> <QtCore/QMap> <QtCore/QHash> <QtCore/QVariant> <QtCore/QDebug>
  <QtCore/QMutex> <QtCore/QThread> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo>
  <QtCore/QDateTime> <QtCore/QTimer> <QtCore/QElapsedTimer>
  <algorithm> <atomic> <cmath> <cstring> <functional> <memory>)
# QtTest with all of QtCore, the Gui and Widgets parts QtTest pulls in, and the
# Network classes of the loopback tests.
# Only what most tests include: a header that a few tests need (the TCP
# sockets, say) stays in those tests.
set(ORV_TEST_PCH_HEADERS
  <QtTest/QtTest> <QtTest/QSignalSpy> <QtWidgets/QApplication>
  <atomic> <chrono> <functional> <memory> <thread>)

# Test code (the test programs, the tests' precompiled header and the
# test-only libraries) is built for a quick compile rather than for speed or a
# debugger: in RelWithDebInfo builds it takes -O1 without debug information
# (-g0) after the build type's -O2 -g, which saves about a third of its compile
# time. A failing check still names its file and line (the test macros carry
# them), back traces still name the functions, and the product's frames keep
# their lines. -O1 keeps __OPTIMIZE__ defined, so the shared precompiled headers
# stay valid. ORV_TEST_CODE_FLAGS="" gives test code the build type's own flags
# (to step through a test in a debugger). Benchmarks and the product keep the
# build type's flags.
set(ORV_TEST_CODE_FLAGS "-O1;-g0" CACHE STRING
    "Compile flags added to test code in RelWithDebInfo builds (empty: the build type's own)")

# ORV_UNSTRIPPED_TARGETS (a list of target names, empty by default): those
# targets alone keep the build type's flags and their debug information, so
# that a sanitizer's report names the file and line of every frame of ours.
# Under AddressSanitizer a test program built so takes up to 550 MB; list only
# the programs being looked at (scripts/sanitize.sh --unstrip).
set(ORV_UNSTRIPPED_TARGETS "" CACHE STRING
    "Targets built and linked with full debug information (a list; empty: none)")

function(orv_is_unstripped target out)
  if(target IN_LIST ORV_UNSTRIPPED_TARGETS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(orv_test_code_flags target)
  orv_is_unstripped(${target} unstripped)
  if(unstripped)
    return()
  endif()
  if(ORV_TEST_CODE_FLAGS AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE ${ORV_TEST_CODE_FLAGS})
  endif()
endfunction()

# Test executables are linked without debug information: each one holds a copy
# of the product libraries it links, whose debug information made a test
# program about fifteen times its stripped size, and a build of the suite
# several gigabytes larger than a CI machine's free disk. mold (1.10.1) drops
# the symbol table along with the debug information, so a back trace names the
# functions of shared libraries but shows the test program's own frames as
# addresses (scripts/sanitize.sh --unstrip keeps both for the programs being
# looked at). ORV_TEST_LINK_FLAGS="" keeps the debug information (to step
# through a test in a debugger).
set(ORV_TEST_LINK_FLAGS "-Wl,--strip-debug" CACHE STRING
    "Link flags added to test executables (empty: keep their debug information)")

# Also for the benchmarks, the screenshot renderer and the simulator build.
function(orv_test_link_flags target)
  orv_is_unstripped(${target} unstripped)
  if(ORV_TEST_LINK_FLAGS AND NOT unstripped)
    target_link_options(${target} PRIVATE ${ORV_TEST_LINK_FLAGS})
  endif()
endfunction()

# The Qt modules and warnings of every test executable (and of the test host).
function(orv_test_flags target)
  target_link_libraries(${target} PRIVATE ${ORV_TEST_QT_MODULES})
  orv_warnings(${target})
  orv_test_code_flags(${target})
  orv_test_link_flags(${target})
endfunction()

# Declares the two hosts; called once from the top-level CMakeLists.txt after
# Qt is found, before any folder.
function(orv_add_pch_hosts)
  set(src "${CMAKE_BINARY_DIR}/orv_pch_host.cpp")
  file(CONFIGURE OUTPUT "${src}" CONTENT "// Host of a shared precompiled header.\n")
  add_library(${ORV_LIB_PCH_HOST} STATIC "${src}")
  target_link_libraries(${ORV_LIB_PCH_HOST} PRIVATE Qt6::Core)
  orv_warnings(${ORV_LIB_PCH_HOST})
  set_target_properties(${ORV_LIB_PCH_HOST} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${ORV_LIB_PCH_HOST} PRIVATE ${ORV_LIB_PCH_HEADERS})
  if(ORV_BUILD_TESTS)
    set(main "${CMAKE_BINARY_DIR}/orv_test_pch_host.cpp")
    file(CONFIGURE OUTPUT "${main}" CONTENT "int main()\n{\n    return 0;\n}\n")
    # An executable, so that it gets the tests' position-independent flags.
    add_executable(${ORV_TEST_PCH_HOST} "${main}")
    orv_test_flags(${ORV_TEST_PCH_HOST})
    set_target_properties(${ORV_TEST_PCH_HOST} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${ORV_TEST_PCH_HOST} PRIVATE ${ORV_TEST_PCH_HEADERS})
  endif()
endfunction()

# Qt6::Test defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR as each
# target's own folders, and QtTest's headers read them: with them no two test
# folders could share a precompiled header. They only serve QFINDTESTDATA,
# which no test uses, so they are dropped once, after Qt is found.
function(orv_prepare_qt_test)
  get_target_property(real Qt6::Test ALIASED_TARGET)
  if(NOT real)
    set(real Qt6::Test)
  endif()
  get_target_property(defs ${real} INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  set_target_properties(${real} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}")
endfunction()

# A test's mocs_compilation.cpp (AUTOMOC) is empty, or holds the moc output of
# a helper header, since each test includes its own .moc file: loading the test
# header would cost more than it saves there.
function(orv_skip_pch_for_moc_compilation target)
  get_target_property(bin ${target} BINARY_DIR)
  set_source_files_properties("${bin}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# orv_add_qtest(<name> LABEL <label> SOURCES <src...> [LIBS <lib...>] [TIMEOUT <s>]
#               [ENV <k=v...>] [NO_PCH] [FRAMEWORKS] [WEB_ENGINE])
# Builds one Qt Test executable and registers it with CTest, run offscreen. A
# test whose initTestCase calls QSKIP (a system service it needs is missing)
# runs none of its cases, and CTest reports it as skipped rather than passed.
# FRAMEWORKS: the test loads the delivered plug-in libraries; they are built
# first and the test gets their folder as ORV_FRAMEWORKS_DIR. WEB_ENGINE: the
# test, or a program it starts, shows web pages (Qt WebEngine); under the
# sanitizers it runs without the new/delete type check (cmake/asan.supp).
function(orv_add_qtest name)
  cmake_parse_arguments(T "NO_PCH;FRAMEWORKS;ON_X_DISPLAY;WEB_ENGINE" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  orv_build_qtest(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  orv_qtest_properties(${name} ${name} ${ARGN})
endfunction()

# The executable of orv_add_qtest (same arguments).
function(orv_build_qtest name)
  cmake_parse_arguments(T "NO_PCH;FRAMEWORKS;ON_X_DISPLAY;WEB_ENGINE" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  orv_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  # The shared header is built without debug information, which GCC does not
  # take for a target that has it.
  orv_is_unstripped(${name} unstripped)
  if(NOT T_NO_PCH AND NOT unstripped)
    target_precompile_headers(${name} REUSE_FROM ${ORV_TEST_PCH_HOST})
    orv_skip_pch_for_moc_compilation(${name})
  endif()
  if(T_FRAMEWORKS)
    orv_depend_on_plugins(${name})
    target_compile_definitions(${name} PRIVATE ORV_FRAMEWORKS_DIR="${ORV_FRAMEWORKS_DIR}")
  endif()
endfunction()

# The CTest properties of test <test> of the executable <name> (the arguments
# of orv_add_qtest).
function(orv_qtest_properties test name)
  cmake_parse_arguments(T "NO_PCH;FRAMEWORKS;ON_X_DISPLAY;WEB_ENGINE" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # A program under AddressSanitizer runs about three times slower, and the
  # tests' own waits stretch by as much (testing/LoadWait.h): so does the
  # bound on the whole test.
  if(ORV_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  # Qt Test ends a test function after five minutes of its own; the test's
  # bound is this one.
  math(EXPR function_timeout_ms "${T_TIMEOUT} * 1000")
  # Each test gets a temporary folder of its own, so that nothing it leaves
  # behind reaches the machine's /tmp or another test.
  set(test_tmp "${CMAKE_CURRENT_BINARY_DIR}/tmp/${test}")
  file(MAKE_DIRECTORY "${test_tmp}")
  set(sanitizer_env "")
  if(ORV_SANITIZE)
    # Stack use after return is off by default; findings inside the system
    # libraries the tests load (and one limit of the sanitizer's runtime) are
    # listed in cmake/asan.supp, cmake/lsan.supp and cmake/ubsan.supp, with
    # the reasons for new_delete_type_mismatch=0 (WEB_ENGINE tests only) and
    # for leaving the initialisation-order check (check_initialization_order)
    # off. A sanitizer ends a program with a status of its own
    # (ORV_SANITIZER_EXITCODE), which the test's child programs inherit, so
    # that a child's report is not taken for the failure a test expects of it
    # (testing/ChildSanitizer.h).
    #
    # intercept_tls_get_addr=0: the runtime's record of a library's dynamic
    # thread-local block (GCC 12's) takes a block that starts 16 bytes into a
    # page for one with a header of the C library in front of it, and reads
    # its start and size from that header. A small block of the heap (libjpeg's,
    # loaded with Qt's JPEG plug-in) starts there now and then; its "header" is
    # the allocator's own chunk header, and the leak check at exit then scans a
    # range that is not mapped ("Tracer caught signal 11 ... LeakSanitizer has
    # encountered a fatal error", about one run in two of a program loading
    # the plug-in beside others). Without the record the leak check still
    # reaches those blocks: they are heap blocks the thread's vector of
    # thread-local blocks points to.
    set(sanitizer_env
      "ASAN_OPTIONS=intercept_tls_get_addr=0:detect_stack_use_after_return=1:strict_string_checks=1:exitcode=${ORV_SANITIZER_EXITCODE}:suppressions=${PROJECT_SOURCE_DIR}/cmake/asan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=${ORV_SANITIZER_EXITCODE}:suppressions=${PROJECT_SOURCE_DIR}/cmake/ubsan.supp"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
    if(T_WEB_ENGINE)
      list(TRANSFORM sanitizer_env REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=new_delete_type_mismatch=0:")
    endif()
    # An unstripped program is one being looked at: its allocation stacks are
    # unwound from the tables rather than the frame pointers, which Qt's
    # libraries do not keep, so that a leak's stack reaches our frames below
    # Qt's (several times slower).
    orv_is_unstripped(${name} unstripped)
    if(unstripped)
      list(TRANSFORM sanitizer_env REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=60:")
    endif()
    # On an X display Qt's xcb platform reads the keymap through
    # libxkbcommon-x11, which hands strndup() reply buffers of the X
    # connection that hold no terminating NUL. strndup() reads at most its
    # length, but with strict_string_checks the runtime checks the argument up
    # to its NUL, past the buffer (cmake/asan.supp says why no suppression is
    # used): on the display the strndup() check alone is off.
    if(T_ON_X_DISPLAY)
      list(TRANSFORM sanitizer_env REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=intercept_strndup=0:")
    endif()
  endif()
  set_tests_properties(${test} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    SKIP_REGULAR_EXPRESSION "SKIP +: [A-Za-z0-9_:]+::initTestCase\\(\\)"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTEST_FUNCTION_TIMEOUT=${function_timeout_ms};TMPDIR=${test_tmp};${sanitizer_env};${T_ENV}")
endfunction()

# orv_add_x11_test(<name> <the arguments of orv_add_qtest> [ALSO_WITHOUT_DISPLAY])
# A Qt Test program that needs an X display (synthetic keys, window control):
# CTest runs it through testing/xclient/with-x.sh, which starts a private Xvfb
# and openbox for it and stops both afterwards; without them the test is
# skipped. The program stays on the offscreen platform itself; it gets the
# test client program as ORV_TEST_XCLIENT. ALSO_WITHOUT_DISPLAY registers the
# same program a second time as <name>_nodisplay, with DISPLAY empty.
function(orv_add_x11_test name)
  cmake_parse_arguments(X "ALSO_WITHOUT_DISPLAY" "" "" ${ARGN})
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  orv_build_qtest(${name} ${X_UNPARSED_ARGUMENTS})
  add_dependencies(${name} orv_test_xclient)
  target_compile_definitions(${name} PRIVATE ORV_TEST_XCLIENT="$<TARGET_FILE:orv_test_xclient>")
  add_test(NAME ${name}
           COMMAND bash "${PROJECT_SOURCE_DIR}/testing/xclient/with-x.sh" "$<TARGET_FILE:orv_test_xclient>"
                   "$<TARGET_FILE:${name}>")
  orv_qtest_properties(${name} ${name} ${X_UNPARSED_ARGUMENTS} ON_X_DISPLAY)
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  if(ORV_SANITIZE)
    # No OpenGL on the test display: Mesa's driver keeps memory that its
    # unloading leaves behind, which no suppression can name (cmake/lsan.supp).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QT_XCB_GL_INTEGRATION=none" "QT_QPA_OFFSCREEN_NO_GLX=1")
  endif()
  if(X_ALSO_WITHOUT_DISPLAY)
    add_test(NAME ${name}_nodisplay COMMAND ${name})
    orv_qtest_properties(${name}_nodisplay ${name} ${X_UNPARSED_ARGUMENTS})
    set_property(TEST ${name}_nodisplay APPEND PROPERTY ENVIRONMENT "DISPLAY=")
  endif()
endfunction()

# ---------------------------------------------------------------------------
# Plug-in libraries.
#
# The delivered plug-in libraries are built into one folder, build/Frameworks,
# which is the ShippedPlugins folder (OrvPaths) of the programs in build/app/.
set(ORV_FRAMEWORKS_DIR "${CMAKE_BINARY_DIR}/Frameworks")

# The target that builds every delivered plug-in library.
function(orv_frameworks_target)
  if(NOT TARGET orv_frameworks)
    add_custom_target(orv_frameworks)
  endif()
endfunction()

# <target> (a program, a test) needs the delivered plug-in libraries built.
function(orv_depend_on_plugins target)
  orv_frameworks_target()
  add_dependencies(${target} orv_frameworks)
endfunction()

# orv_add_plugin_library(<target> SOURCE <name> CODE <static library> ENTRY <source>)
# One delivered plug-in library, lib<name>.so in build/Frameworks, built as
# the application loads any plug-in library: a shared library (area
# pluginlib) over the static library that holds the plug-in's code (which
# tests and fuzz targets link), exporting only the entry points sdk and
# instance; its copies of the SDK and of everything else it links stay
# private to it. ENTRY is the one source with ORV_PLUGIN_LIBRARY(<library
# class>); it goes into the shared library only, so that several plug-ins'
# static libraries can be linked into one program.
function(orv_add_plugin_library target)
  cmake_parse_arguments(P "" "SOURCE;CODE;ENTRY" "" ${ARGN})
  if(P_UNPARSED_ARGUMENTS OR NOT P_SOURCE OR NOT P_CODE OR NOT P_ENTRY)
    message(FATAL_ERROR "orv_add_plugin_library(${target}): SOURCE, CODE and ENTRY are required")
  endif()
  orv_check_direction(${target} pluginlib ${P_CODE})
  add_library(${target} SHARED ${P_ENTRY})
  target_link_libraries(${target} PRIVATE ${P_CODE})
  set_target_properties(${target} PROPERTIES
    ORV_AREA pluginlib
    OUTPUT_NAME "${P_SOURCE}"
    LIBRARY_OUTPUT_DIRECTORY "${ORV_FRAMEWORKS_DIR}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_target_properties(${P_CODE} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # The shared header was built with default visibility: clang refuses it
  # (an error; GCC takes it), so the code library builds without it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set_target_properties(${P_CODE} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
  # Only the two entry points leave the library, also of the object files
  # it links whole (the resources' registration functions).
  set(exports "${CMAKE_BINARY_DIR}/orv_plugin_exports.map")
  if(NOT EXISTS "${exports}")
    file(WRITE "${exports}" "{\n  global: sdk; instance;\n  local: *;\n};\n")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--version-script=${exports}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}")
  orv_warnings(${target})
  orv_frameworks_target()
  add_dependencies(orv_frameworks ${target})
  set_property(GLOBAL APPEND PROPERTY ORV_PLUGIN_LIBRARIES ${target})
endfunction()

# ---------------------------------------------------------------------------
# Libraries by area, with dependencies that run one way only.
#
# Every library of the tree is declared with orv_add_library and belongs to an
# area. An area may depend on the areas written below it (and on itself); a
# dependency against that direction stops the configuration with a message
# that names both libraries. The direction, lowest first:
#
#   platform ← corelib ← app base ← settings ← records, remote ← device
#            ← profiles ← remotehandlers ← plugins, actions ← cloud ← ui ← uipages ← top (hub, entry)
#   protocol (the wire protocol header) ← simulator, corelib
#   platform ← sdk ← cloudkit ← app base;  tasks (task builders) sit on base
#   plug-in libraries, windowcontrol, driver and tools build on platform, sdk,
#   cloudkit and windowcontrol only; simulator and testing exist in test builds.
#
# ORV_AREA_<area> lists the areas an area may use directly; the check follows
# the list down.
set(ORV_AREA_platform "")
# The controller's wire protocol, shared by the core library and the simulator.
set(ORV_AREA_protocol "")
set(ORV_AREA_simulator platform protocol)
set(ORV_AREA_corelib platform simulator protocol)
set(ORV_AREA_sdk platform)
set(ORV_AREA_cloudkit sdk)
set(ORV_AREA_windowcontrol platform)
# The driver and the audio server plug-in; their test-only targets (the
# driver programs and libraries over the virtual controller) also use the simulator.
set(ORV_AREA_driver platform simulator)
set(ORV_AREA_pluginlib cloudkit windowcontrol)
set(ORV_AREA_base corelib cloudkit)
set(ORV_AREA_settings base)
set(ORV_AREA_tasks base)
set(ORV_AREA_records settings)
set(ORV_AREA_remote settings)
set(ORV_AREA_device records remote tasks)
set(ORV_AREA_profiles device)
# The application's local-command handlers: above the profile service, with
# no device or UI library (they reach both through records/ interfaces).
set(ORV_AREA_remotehandlers profiles)
set(ORV_AREA_plugins profiles remotehandlers)
set(ORV_AREA_actions profiles remotehandlers)
# The cloud clients (member account, later updates and the store's requests).
set(ORV_AREA_cloud plugins)
set(ORV_AREA_ui plugins actions cloud)
# The pages the program registers (microphone, settings, multi-action editor);
# panel editors, list cells, helpers and dialogs stay in ui.
set(ORV_AREA_uipages ui)
set(ORV_AREA_top uipages)
set(ORV_AREA_tools platform sdk)
# Test support may use anything; nothing outside tests may use it.
set(ORV_AREA_testing top pluginlib tools driver)

# The areas that <area> may use, itself included, into <out>.
function(orv_area_closure area out)
  set(result ${area})
  set(queue ${area})
  while(queue)
    list(POP_FRONT queue a)
    foreach(lower IN LISTS ORV_AREA_${a})
      if(NOT lower IN_LIST result)
        list(APPEND result ${lower})
        list(APPEND queue ${lower})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Refuses <lib> (of <area>) depending on the libraries in ARGN that belong to an
# area outside its reach. Libraries that are not ours (Qt, system) pass.
function(orv_check_direction lib area)
  orv_area_closure(${area} allowed)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$" OR dep MATCHES "^\\$<")
      continue()
    endif()
    if(NOT TARGET ${dep})
      # Declared later (or not ours): checked again once every folder is in.
      set_property(GLOBAL APPEND PROPERTY ORV_DEFERRED_DEPS "${lib}|${area}|${dep}")
      continue()
    endif()
    get_target_property(aliased ${dep} ALIASED_TARGET)
    if(aliased)
      set(dep ${aliased})
    endif()
    get_target_property(dep_area ${dep} ORV_AREA)
    if(NOT dep_area)
      continue()
    endif()
    if(NOT dep_area IN_LIST allowed)
      message(FATAL_ERROR
        "Library '${lib}' (area ${area}) may not depend on '${dep}' (area ${dep_area}): "
        "dependencies run one way only (see cmake/OrvCommon.cmake).")
    endif()
  endforeach()
endfunction()

# orv_add_library(<name> AREA <area> [STATIC|SHARED|INTERFACE|OBJECT] [TEST_ONLY]
#                 [NO_PCH] [INCLUDE_ROOT <dir>]
#                 SOURCES <src...> [DEPENDS <lib...>] [PRIVATE_DEPENDS <lib...>])
# Declares one library with explicit sources and explicit dependencies. Its
# public include directory is INCLUDE_ROOT (default: its own folder); the
# application's areas share the root app/, so their headers are included as
# "settings/CommonSettingController.h". A TEST_ONLY library is skipped unless
# tests are built. Static libraries by default; the shared precompiled header
# unless NO_PCH.
function(orv_add_library name)
  cmake_parse_arguments(L "STATIC;SHARED;INTERFACE;OBJECT;TEST_ONLY;NO_PCH"
                          "AREA;INCLUDE_ROOT" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orv_add_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT L_AREA OR NOT DEFINED ORV_AREA_${L_AREA})
    message(FATAL_ERROR "orv_add_library(${name}): AREA must be one of the declared areas, not '${L_AREA}'")
  endif()
  if(L_TEST_ONLY AND NOT ORV_BUILD_TESTS)
    return()
  endif()
  if(NOT L_TEST_ONLY AND L_AREA STREQUAL "testing")
    message(FATAL_ERROR "orv_add_library(${name}): the testing area holds TEST_ONLY libraries only")
  endif()
  orv_check_direction(${name} ${L_AREA} ${L_DEPENDS} ${L_PRIVATE_DEPENDS})
  # A product library never links a test-only one.
  if(NOT L_TEST_ONLY)
    foreach(dep IN LISTS L_DEPENDS L_PRIVATE_DEPENDS)
      if(TARGET ${dep})
        get_target_property(dep_test ${dep} ORV_TEST_ONLY)
        if(dep_test)
          message(FATAL_ERROR "Library '${name}' may not depend on the test-only library '${dep}'")
        endif()
      endif()
    endforeach()
  endif()

  if(NOT L_INCLUDE_ROOT)
    set(L_INCLUDE_ROOT "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(L_INTERFACE)
    add_library(${name} INTERFACE ${L_SOURCES})
    target_include_directories(${name} INTERFACE "${L_INCLUDE_ROOT}")
    target_link_libraries(${name} INTERFACE ${L_DEPENDS} ${L_PRIVATE_DEPENDS})
  else()
    set(kind STATIC)
    if(L_SHARED)
      set(kind SHARED)
    elseif(L_OBJECT)
      set(kind OBJECT)
    endif()
    add_library(${name} ${kind} ${L_SOURCES})
    target_include_directories(${name} PUBLIC "${L_INCLUDE_ROOT}")
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
    if(L_PRIVATE_DEPENDS)
      target_link_libraries(${name} PRIVATE ${L_PRIVATE_DEPENDS})
    endif()
    orv_warnings(${name})
    if(L_TEST_ONLY)
      orv_test_code_flags(${name})
    endif()
    if(NOT L_NO_PCH)
      target_precompile_headers(${name} REUSE_FROM ${ORV_LIB_PCH_HOST})
    endif()
  endif()
  set_target_properties(${name} PROPERTIES ORV_AREA ${L_AREA})
  if(L_TEST_ONLY)
    set_target_properties(${name} PROPERTIES ORV_TEST_ONLY TRUE)
  endif()
endfunction()

# orv_unity_build(<target> [ALONE <src...>])
# Compiles the library's sources ORV_UNITY_BATCH at a time in one translation
# unit (with ORV_UNITY_BUILD on): about half the compile time of the sources
# one by one. A library takes it when its sources can share a unit: no two of
# them define the same file-local name (anonymous namespace or static); a
# source that does and keeps it compiles on its own (ALONE). Added library by
# library rather than for all, so that a clash that arrives with new code stops
# only the libraries that chose it, with a plain redefinition error.
function(orv_unity_build target)
  cmake_parse_arguments(U "" "" "ALONE" ${ARGN})
  if(NOT ORV_UNITY_BUILD OR NOT TARGET ${target})
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORV_UNITY_BATCH})
  if(U_ALONE)
    set_source_files_properties(${U_ALONE} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# For libraries that need a target_link_libraries call after their declaration
# (generated sources, aliases): the same check as orv_add_library.
function(orv_link name)
  get_target_property(area ${name} ORV_AREA)
  orv_check_direction(${name} ${area} ${ARGN})
  target_link_libraries(${name} ${ARGN})
endfunction()

# Adds the listed sub-folders in order; a listed folder without its
# CMakeLists.txt is an error, not a silent skip.
function(orv_add_folders)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      message(FATAL_ERROR "Folder '${CMAKE_CURRENT_SOURCE_DIR}/${dir}' is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Called once at the end of the top-level CMakeLists.txt: checks the
# dependencies that named a library declared later than their user.
function(orv_check_deferred_directions)
  get_property(records GLOBAL PROPERTY ORV_DEFERRED_DEPS)
  foreach(rec IN LISTS records)
    string(REPLACE "|" ";" parts "${rec}")
    list(GET parts 0 lib)
    list(GET parts 1 area)
    list(GET parts 2 dep)
    if(TARGET ${dep})
      orv_check_direction(${lib} ${area} ${dep})
    endif()
  endforeach()
endfunction()
