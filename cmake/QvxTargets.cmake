# Small helpers so every folder declares its targets the same way.

# Adds every direct child folder of the current source folder that has a
# CMakeLists.txt, in name order. Each folder adds its own children the same way.
function(qvx_add_child_folders)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qvx_library(<name> [LIBS ...]): a static library of every .cpp in the folder
# (not its sub-folders). Includes are rooted at src/, so code writes
# #include "foundation/kxRef.h".
function(qvx_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# qvx_test(<name> [LIBS ...] [ENV ...] [X11]): one GoogleTest program of every
# .cpp in the folder. X11 marks tests that need a real window under Xvfb
# rather than the offscreen (EGL) video driver.
function(qvx_test name)
  cmake_parse_arguments(ARG "X11" "" "LIBS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qvx_test_main ${ARG_LIBS})
  set(env "QVX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" ${ARG_ENV})
  if(ARG_X11)
    list(APPEND env "SDL_VIDEODRIVER=x11")
  endif()
  # The program sets its own variables before main: ctest's ENVIRONMENT
  # property loses every entry but the first on its way through test discovery.
  set(entries "")
  foreach(entry IN LISTS env)
    string(APPEND entries "    \"${entry}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp CONTENT [=[
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        const char* entries[] = {
@entries@        nullptr,
        };
        for (const char** entry = entries; *entry; ++entry) {
            const char* eq = std::strchr(*entry, '=');
            setenv(std::string(*entry, eq).c_str(), eq + 1, 1);
        }
    }
} const g_testEnvironment;
} // namespace
]=] @ONLY)
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# qvx_bench(<name> [LIBS ...]): one Google Benchmark program of every .cpp in the folder.
function(qvx_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_LIBS})
endfunction()
