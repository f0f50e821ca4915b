# The libraries and the program, in the layer order of cmake/layers.txt.

# The root of the source tree (the include root of the model program, the
# tests and the tools) and that of the run-time library, lib/, whose
# headers are included by library folder ("services/formatter.h").
get_filename_component(QV_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(QV_LIBRARY_ROOT ${QV_SOURCE_ROOT}/lib)

# qv_layers(VAR): the entries of cmake/layers.txt, lowest first, as a list of
# "name|folder" items.
function(qv_layers var)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layers.txt lines REGEX "^[^#]")
  set(entries)
  foreach(line ${lines})
    string(REGEX MATCH "^([A-Za-z0-9_]+)[ \t]+([A-Za-z0-9_/]+)" matched "${line}")
    if(matched)
      list(APPEND entries "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()

# qv_add_layers(ROOT [UNTIL name]): adds the folder of every entry of the
# layer list that has a CMakeLists.txt, in order, from the source tree ROOT;
# with UNTIL, stops before the entry of that name.
function(qv_add_layers root)
  cmake_parse_arguments(ARG "" "UNTIL" "" ${ARGN})
  qv_layers(entries)
  foreach(entry ${entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    if(ARG_UNTIL AND name STREQUAL ARG_UNTIL)
      break()
    endif()
    if(EXISTS ${root}/${folder}/CMakeLists.txt)
      add_subdirectory(${root}/${folder} ${folder})
    endif()
  endforeach()
endfunction()

# qv_library(NAME DEPENDS ...): a static library made of every .cpp of the
# calling folder (not of its subfolders), whose headers are included from
# lib/ ("services/formatter.h"). DEPENDS names only libraries below it in
# the layer list.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${QV_LIBRARY_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QV_LIBRARY_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# qv_program(NAME DEPENDS ...): an executable made of every .cpp of the
# calling folder, linked with the libraries DEPENDS names. Outside the
# sanitizer build the C++ and GCC support libraries are linked in: a run
# then spends about 1.5 ms less at its start resolving and relocating their
# symbols, and needs no particular version of them on the machine.
function(qv_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  if(NOT QV_SANITIZE)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# qv_tests(LIBS ...): one GoogleTest program, <folder>_tests, made of every
# *_test.cpp of the calling folder (tests/common excepted), with the
# precompiled GoogleTest and standard headers of the test support. CTest
# lists each test case of it on its own, named "<folder>.<Suite>.<Test>",
# and runs each in a private working folder under the folder's work/ (the
# test support's main program makes it). The main program also installs
# what every program installs at start-up before it runs the tests.
function(qv_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(target ${folder}_tests)
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_common GTest::gtest GTest::gmock)
  target_precompile_headers(${target} REUSE_FROM test_common)
  # Not position-independent: each test case runs in a process of its own,
  # and a sanitizer build spends much of a short run relocating a large
  # position-independent program.
  target_link_options(${target} PRIVATE -no-pie)
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work)
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${target} TEST_PREFIX "${folder}." WORKING_DIRECTORY ${workdir} NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 120)
endfunction()
