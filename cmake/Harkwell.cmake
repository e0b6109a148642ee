# Shared build rules: warnings, sanitizers, and the one-library-per-folder helper.

add_library(harkwell_options INTERFACE)
target_compile_options(harkwell_options INTERFACE -Wall -Wextra -Wpedantic)
if(HARKWELL_WERROR)
  target_compile_options(harkwell_options INTERFACE -Werror)
endif()
if(HARKWELL_SANITIZE)
  target_compile_options(harkwell_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(harkwell_options INTERFACE -fsanitize=address,undefined)
  # GCC 12's flow analysis misreads the sanitizer instrumentation of library templates
  # (std::regex, std::function) as uninitialised reads.
  target_compile_options(harkwell_options INTERFACE -Wno-maybe-uninitialized)
endif()
if(HARKWELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HARKWELL_FUZZ needs clang (make fuzz uses clang-16)")
  endif()
  # Coverage for libFuzzer in every library, and the sanitizers that turn a fault into a crash.
  target_compile_options(harkwell_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(harkwell_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(harkwell_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

# harkwell_library(NAME LIBS ...): the .cpp files of the calling folder become the static
# library hw_NAME, linked with LIBS and recorded so that the executable links it.
function(harkwell_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(hw_${name} STATIC ${sources})
  target_link_libraries(hw_${name} PUBLIC harkwell_options ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HARKWELL_LIBRARIES hw_${name})
endfunction()

# harkwell_tests(NAME LIBS ...): in a folder under tests/, the *Test.cpp files become the unit
# test program test_NAME, the *LiveTest.cpp files (those that talk to real servers, devices or
# engines) the program live_NAME, and the *RealtimeTest.cpp files (those whose outcome depends on
# keeping up with the clock: speech decoding, sound playing) the program realtime_NAME. Realtime
# tests share one ctest resource lock, so they never compete with each other for the processor.
# All use the shared test main.
function(harkwell_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB live CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*LiveTest.cpp)
  file(GLOB realtime CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*RealtimeTest.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(unit ${all})
  foreach(other live realtime)
    if(${other})
      list(REMOVE_ITEM unit ${${other}})
    endif()
  endforeach()
  if(NOT HARKWELL_LIVE_TESTS)
    set(live "")
    set(realtime "")
  endif()
  foreach(kind unit live realtime)
    if(NOT ${kind})
      continue()
    endif()
    if(kind STREQUAL "unit")
      set(target test_${name})
    else()
      set(target ${kind}_${name})
    endif()
    add_executable(${target} ${${kind}} ${helpers})
    target_link_libraries(${target} PRIVATE harkwell_test_main ${ARG_LIBS})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    if(TARGET harkwell)
      add_dependencies(${target} harkwell)
      target_compile_definitions(${target} PRIVATE HARKWELL_EXE="$<TARGET_FILE:harkwell>")
    endif()
    target_compile_definitions(${target} PRIVATE HARKWELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(kind STREQUAL "realtime")
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS realtime RESOURCE_LOCK realtime TIMEOUT 600)
    else()
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${kind} TIMEOUT 600)
    endif()
  endforeach()
endfunction()
