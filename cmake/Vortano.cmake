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
endfunction()

# The folder's tests/ (any depth) become <name>_tests, one ctest entry per executable:
# starting a Windows program under Wine costs far more than a test case.
# VORTANO_TEST_DATA is the Windows path of tests/data; VORTANO_TEST_OUTPUT a folder in the
# build tree for files a person may want to look at (screenshots); VORTANO_GALLERY the one folder
# where the tests leave a picture of every window of both programs.
function(vortano_tests name)
  if(NOT VORTANO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;FOREGROUND" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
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
  set(labels ${name})
  if(A_GUI)
    list(APPEND labels gui)
  endif()
  add_test(NAME ${name} COMMAND ${VORTANO_SOURCE_DIR}/tools/gtest-run $<TARGET_FILE:${exe}> --gtest_color=no)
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
