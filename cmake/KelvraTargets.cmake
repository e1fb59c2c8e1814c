# kelvra_add_library(<name> [DIR <folder>] [EXCLUDE <sub-folders or files>...] [LIBS <deps>...])
# One static library per subsystem folder: every .cpp below the folder (default: the current
# one), except main.cpp files that belong to executables and the excluded sub-folders.
function(kelvra_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${ARG_DIR}/${sub}(/|$)")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    # A subsystem folder that holds no code yet still gives the others something to link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# The CTest resource every test holds that shows a window on the X display, moves or grabs the
# pointer, or reads pixels back from the screen or from a window it shows. There is one pointer
# and one screen per display: a window of another test that opens over such a window, or a
# pointer another test moves across it, changes what it reads back (under Xvfb the pixels read
# from a shown window then come from the screen) and where its clicks land. Tests that draw into
# a hidden window only (tests/support/gl/GlContext) need no lock and still run side by side.
set(KELVRA_DISPLAY_LOCK "x-display" CACHE INTERNAL "")

# kelvra_add_test_executable(<name> DIRS <dirs relative to tests/>... LIBS <deps>... [LABELS <labels>]
#                            [DISPLAY_SUITES <suite>... | DISPLAY_SUITES ALL])
# Test executables are few and grouped; every GoogleTest case becomes its own CTest test,
# run in its own process with its own HOME and XDG folders (see tests/support/).
# DISPLAY_SUITES names the GoogleTest suites whose tests show a window, move the pointer or read
# the screen (ALL: every suite of the executable); they hold KELVRA_DISPLAY_LOCK.
function(kelvra_add_test_executable name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;LABELS;DISPLAY_SUITES" ${ARGN})
  set(srcs)
  foreach(dir ${ARG_DIRS})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kelvra_test_support ${ARG_LIBS})
  # Test bodies are thin and the sanitizers make optimising them the largest part of the build:
  # they are built with -Og while the code under test keeps the build's own level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-Og>)
  # The headers every test includes are compiled once, by the first test executable, and the
  # others use that result: one file on disk instead of one of ~100 MB per executable.
  get_property(pch_owner GLOBAL PROPERTY KELVRA_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <cstdint> <cstring> <filesystem> <functional> <memory>
      <string> <vector>)
    set_property(GLOBAL PROPERTY KELVRA_TEST_PCH_OWNER ${name})
  endif()
  add_dependencies(${name} kelvra_assets)
  # The leak checker's suppressions (third-party libraries only). The gl tests' GL fixtures run
  # Mesa without worker threads themselves. use_tls=0: Mesa's driver is unloaded with the display
  # while its thread-local storage stays listed in the loader's tables, and the checker's tracer
  # faults reading them at exit; Kelvra keeps nothing in thread-local storage.
  set(lsan "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:use_tls=0")
  if(ARG_DISPLAY_SUITES STREQUAL "ALL")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        LABELS "${ARG_LABELS}"
        RESOURCE_LOCK "${KELVRA_DISPLAY_LOCK}"
        ENVIRONMENT "${lsan}")
    return()
  endif()
  set(patterns "")
  foreach(suite ${ARG_DISPLAY_SUITES})
    list(APPEND patterns "${suite}.*")
  endforeach()
  string(JOIN ":" filter ${patterns})
  if(filter)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${filter}"
      TEST_LIST ${name}_DISPLAY_TESTS
      PROPERTIES
        LABELS "${ARG_LABELS}"
        RESOURCE_LOCK "${KELVRA_DISPLAY_LOCK}"
        ENVIRONMENT "${lsan}")
    set(filter "-${filter}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${filter}"
    PROPERTIES
      LABELS "${ARG_LABELS}"
      ENVIRONMENT "${lsan}")
endfunction()
