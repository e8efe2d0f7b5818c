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

# pelmora_test(NAME <target> [DEPS <targets>...] [PROPERTIES <test properties>...])
# One GoogleTest executable made of every .cpp file of the calling test folder;
# PROPERTIES are set on each of its tests (labels, a longer timeout).
function(pelmora_test)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;PROPERTIES" ${ARGN})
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
  if(ARG_PROPERTIES)
    set(properties PROPERTIES ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${properties})
endfunction()
