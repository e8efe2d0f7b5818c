# Compiles a target's files a few to a unit: they share their headers, whose
# compiling took most of the build's time.
function(pelmora_compile_in_units target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# pelmora_library(NAME <target> [SHARED] [DEPS <targets>...])
# A static library made of every .cpp file of the calling folder. Headers are
# included by their path below src/, e.g. "platform/com/Guid.h".
# SHARED makes a shared library exporting everything instead: a platform
# layer whose process-wide state (window handles, message loops, the
# presenter) the host and the modules it loads must share, as they share a
# platform's system libraries.
function(pelmora_library)
  cmake_parse_arguments(ARG "SHARED" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources AND ARG_SHARED)
    add_library(${ARG_NAME} SHARED ${sources})
    string(REPLACE "_" "-" output ${ARG_NAME})
    set_target_properties(${ARG_NAME} PROPERTIES OUTPUT_NAME ${output} CXX_VISIBILITY_PRESET default
                                                 INSTALL_RPATH "$ORIGIN")
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    install(TARGETS ${ARG_NAME} LIBRARY DESTINATION lib/pelmora)
  elseif(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    pelmora_compile_in_units(${ARG_NAME})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    # A folder that holds only headers (or nothing yet).
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Where the page corpus lives (a worktree elsewhere can point at it).
set(PELMORA_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH "The page corpus")

# Headers nearly every test file includes: the test framework, JSON and the
# standard library's most used parts.
set(PELMORA_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <algorithm> <chrono>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <sstream> <string>
    <thread> <vector>)

# pelmora_test(NAME <target> [DEPS <targets>...] [PROPERTIES <test properties>...]
#              [GROUPS <parameter>...] [OWN_HEADERS])
# One GoogleTest executable made of every .cpp file of the calling test folder;
# PROPERTIES are set on each of its tests (labels, a longer timeout). Each of
# its tests is a test of its own, except that the tests of each of GROUPS (the
# tests whose names end in /<parameter>) run together as one test named
# <target>/<parameter>, in one process: what that process starts once (a
# browser) then serves them all. OWN_HEADERS precompiles the test headers for
# this program alone, for one whose libraries bring compile flags the others
# do not have.
function(pelmora_test)
  cmake_parse_arguments(ARG "OWN_HEADERS" "NAME" "DEPS;PROPERTIES;GROUPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    PELMORA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    PELMORA_CORPUS="${PELMORA_CORPUS_DIR}"
    PELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Test code is built without optimisation, and every test program uses one
  # set of precompiled headers (the first program's): the many test bodies and
  # the test framework's headers were most of the build's time, while the code
  # under test keeps the build's own level. The headers can be shared only
  # where the flags that define macros are the same: GTK's flags bring
  # -pthread, so every test program has it.
  target_compile_options(${ARG_NAME} PRIVATE -O0 -pthread)
  get_property(headersFrom GLOBAL PROPERTY PELMORA_TEST_HEADERS_FROM)
  if(ARG_OWN_HEADERS)
    target_precompile_headers(${ARG_NAME} PRIVATE ${PELMORA_TEST_HEADERS})
  elseif(headersFrom)
    target_precompile_headers(${ARG_NAME} REUSE_FROM ${headersFrom})
  else()
    target_precompile_headers(${ARG_NAME} PRIVATE ${PELMORA_TEST_HEADERS})
    set_property(GLOBAL PROPERTY PELMORA_TEST_HEADERS_FROM ${ARG_NAME})
  endif()
  if(ARG_PROPERTIES)
    set(properties PROPERTIES ${ARG_PROPERTIES})
  endif()
  set(grouped "")
  foreach(group IN LISTS ARG_GROUPS)
    list(APPEND grouped "*/${group}")
    add_test(NAME ${ARG_NAME}/${group} COMMAND ${ARG_NAME} --gtest_filter=*/${group})
    if(ARG_PROPERTIES)
      set_tests_properties(${ARG_NAME}/${group} PROPERTIES ${ARG_PROPERTIES})
    endif()
  endforeach()
  set(filter "")
  if(grouped)
    list(JOIN grouped ":" patterns)
    set(filter TEST_FILTER "*-${patterns}")
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
                       ${properties})
endfunction()
