# Precompiled headers (VORTANO_PCH, not in the shipped tree): most of a source's compile time is
# parsing the same standard, serialization and Win32 headers. Only third-party headers go in, so
# that a source still has to include what it uses from our own code; test programs get the Win32
# and GoogleTest headers as well. A target with few sources would spend more on its header than
# it saves.
set(VORTANO_PCH_HEADERS
    <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <set>
    <sstream> <stdexcept> <string> <utility> <vector>
    <boost/optional.hpp> <boost/serialization/access.hpp> <boost/serialization/nvp.hpp>
    <boost/serialization/base_object.hpp> <boost/serialization/version.hpp>
    <boost/serialization/split_member.hpp> <boost/serialization/string.hpp>
    <boost/serialization/vector.hpp> <boost/serialization/map.hpp>
    <boost/serialization/shared_ptr.hpp> <boost/serialization/export.hpp>)
set(VORTANO_PCH_TEST_HEADERS <windows.h> <gtest/gtest.h>)
function(vortano_precompile target)
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs count)
  if(VORTANO_PCH AND count GREATER_EQUAL 8)
    target_precompile_headers(${target} PRIVATE ${VORTANO_PCH_HEADERS} ${ARGN})
    # The header's serialization part comes from the dependencies, whether the target uses it or not.
    target_include_directories(${target} SYSTEM PRIVATE ${DEPS_INC})
  endif()
endfunction()

# Unity builds (VORTANO_UNITY): a target's C++ sources compiled about VORTANO_UNITY_BATCH at a
# time (a test program's VORTANO_UNITY_TEST_BATCH), one generated source including several of ours,
# so that the headers they share (Boost.Units, MPL, serialization, our models) are parsed once per
# batch instead of once per source. The generated sources name ours by paths relative to
# themselves: their text and the paths the compiler sees are the same in every clone, so the
# compiler cache serves a fresh clone as before.
# A folder's libraries opt in with vortano_unity_here(), a test program with vortano_unity(<name>),
# once their sources can share a batch: within one the anonymous namespaces of all its files are
# one, so their helpers must not clash, and a `using namespace` at file scope reaches the files
# after it. A source that cannot share a batch carries the source property VORTANO_NO_UNITY.
# Headers given after FIRST open every batch: one whose macros another header undoes must not
# arrive in the middle of a batch, after that header (<windows.h> and tdrgraph's axes.h).
set(VORTANO_UNITY_BATCH 8 CACHE STRING "Sources per generated source of a unity build")
# Test sources keep their helpers in namespaces of their own, so larger batches cost little
# renaming; a batch of 16 parses the test framework and the models' headers half as often as two
# of 8.
set(VORTANO_UNITY_TEST_BATCH 16 CACHE STRING
    "Sources per generated source of a test program's unity build")
function(vortano_unity target)
  cmake_parse_arguments(A "" "" "FIRST" ${ARGN})
  if(NOT VORTANO_UNITY OR NOT TARGET ${target})
    return()
  endif()
  set(opening "")
  foreach(h IN LISTS A_FIRST)
    string(APPEND opening "#include ${h}\n")
  endforeach()
  get_target_property(srcs ${target} SOURCES)
  set(kept)
  set(batched)
  foreach(s IN LISTS srcs)
    get_filename_component(abs "${s}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(alone "${abs}" VORTANO_NO_UNITY)
    get_source_file_property(generated "${abs}" GENERATED)
    if(abs MATCHES "\\.cpp$" AND NOT alone AND NOT generated AND NOT s MATCHES "^\\$<")
      list(APPEND batched "${abs}")
    else()
      list(APPEND kept "${s}")
    endif()
  endforeach()
  # A library with fewer sources than a batch gains little. A test program's sources each parse
  # the test framework and the headers of the library under test: even two gain from one batch.
  list(LENGTH batched count)
  get_target_property(type ${target} TYPE)
  set(size ${VORTANO_UNITY_BATCH})
  set(least ${VORTANO_UNITY_BATCH})
  if(type STREQUAL "EXECUTABLE")
    set(size ${VORTANO_UNITY_TEST_BATCH})
    set(least 2)
  endif()
  if(count LESS least)
    return()
  endif()
  # Sources of one folder go together: they tend to include the same headers.
  list(SORT batched)
  # As many batches as the batch size asks, the sources spread evenly over them.
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(k 0)
  set(n 0)
  set(text "${opening}")
  foreach(abs IN LISTS batched)
    file(RELATIVE_PATH rel ${dir} ${abs})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR k "${k} + 1")
    math(EXPR next "${k} * ${batches} / ${count}")
    if(NOT next EQUAL n)
      file(CONFIGURE OUTPUT ${dir}/${target}_${n}.cpp CONTENT "${text}")
      list(APPEND kept ${dir}/${target}_${n}.cpp)
      set(n ${next})
      set(text "${opening}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  # GCC takes a source that a batch includes for a header: a test fixture of an anonymous
  # namespace would warn for every test derived from it.
  if(type STREQUAL "EXECUTABLE")
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Every library of the calling folder; arguments as vortano_unity's.
function(vortano_unity_here)
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY)$")
      vortano_unity(${t} ${ARGN})
    endif()
  endforeach()
endfunction()

# A library folder: include/ is public, src/ (any depth) is compiled.
function(vortano_library name)
  cmake_parse_arguments(A "SHARED" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.rc)
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  vortano_precompile(${name})
endfunction()

# The folder's tests/ (any depth) become <name>_tests, one ctest entry per executable:
# starting a Windows program under Wine costs far more than a test case.
# VORTANO_TEST_DATA is the Windows path of tests/data; VORTANO_TEST_OUTPUT a folder in the
# build tree for files a person may want to look at (screenshots); VORTANO_GALLERY the one folder
# where the tests leave a picture of every window of both programs.
# A folder whose tests make two programs gives each a name and, as regular expressions on the
# sources' paths below tests/, the sources it takes (ONLY) or leaves to the other (SKIP).
# LAUNCHER is a command the test program's run goes through.
function(vortano_tests name)
  if(NOT VORTANO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;FOREGROUND" "ONLY;SKIP" "DEPS;SOURCES;LAUNCHER" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/tests
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(A_ONLY)
    list(FILTER srcs INCLUDE REGEX "${A_ONLY}")
  endif()
  if(A_SKIP)
    list(FILTER srcs EXCLUDE REGEX "${A_SKIP}")
  endif()
  list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/tests/)
  set(exe ${name}_tests)
  add_executable(${exe} ${srcs} ${A_SOURCES})
  target_link_libraries(${exe} PRIVATE ${A_DEPS} deps::gtest_main)
  set(out ${CMAKE_BINARY_DIR}/test-output/${name})
  file(MAKE_DIRECTORY ${out} ${CMAKE_BINARY_DIR}/gallery)
  target_compile_definitions(${exe} PRIVATE
    VORTANO_TEST_DATA="Z:${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    VORTANO_TEST_OUTPUT="Z:${out}"
    VORTANO_GALLERY="Z:${CMAKE_BINARY_DIR}/gallery")
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  vortano_precompile(${exe} ${VORTANO_PCH_TEST_HEADERS})
  set(labels ${name})
  if(A_GUI)
    list(APPEND labels gui)
  endif()
  add_test(NAME ${name} COMMAND ${A_LAUNCHER} ${VORTANO_SOURCE_DIR}/tools/gtest-run $<TARGET_FILE:${exe}> --gtest_color=no)
  # The bound only stops a hang. A 32-bit tree may run under the i386 emulation, about three times
  # slower: app's tests took over 20 minutes there on a loaded machine.
  set(timeout 1200)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(timeout 3600)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
  if(A_FOREGROUND)
    # Its windows take the focus and ask for the foreground: under one shared desktop another
    # test program's windows would steal them, so such programs run one at a time.
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
endfunction()

# Test programs name folders and programs of the checkout and the build tree. Given as compile
# definitions (NAME="Z:/path"), those absolute paths would differ in every clone, so the compiler
# cache could never serve a fresh clone. After every target is defined, each such definition of an
# executable becomes NAME=vortano_test_path(i), answered by a small generated source of its own:
# only that source is compiled per clone, and the tests read the same paths as before.
function(vortano_paths_out_of_flags)
  vortano_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(defs ${t} COMPILE_DEFINITIONS)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT defs)
      continue()
    endif()
    set(kept)
    set(paths)
    set(i 0)
    foreach(d ${defs})
      if(d MATCHES "^([A-Za-z0-9_]+)=\"(Z:[^\"]*)\"$")
        list(APPEND kept "${CMAKE_MATCH_1}=vortano_test_path(${i})")
        string(APPEND paths "        \"${CMAKE_MATCH_2}\",\n")
        math(EXPR i "${i} + 1")
      else()
        list(APPEND kept "${d}")
      endif()
    endforeach()
    if(i EQUAL 0)
      continue()
    endif()
    set_property(TARGET ${t} PROPERTY COMPILE_DEFINITIONS ${kept})
    set(src ${CMAKE_BINARY_DIR}/test-paths/${t}.cpp)
    file(GENERATE OUTPUT ${src} CONTENT "#include \"test_paths.h\"

const char* vortano_test_path(int which)
{
    static const char* const paths[] = {
${paths}    };
    return paths[which];
}
")
    target_sources(${t} PRIVATE ${src})
    target_include_directories(${t} PRIVATE ${VORTANO_SOURCE_DIR}/cmake)
    target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-include${VORTANO_SOURCE_DIR}/cmake/test_paths.h>)
  endforeach()
endfunction()
