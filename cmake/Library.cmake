# The libraries and the program, in the layer order of cmake/layers.txt.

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
# calling folder (not of its subfolders), whose headers are included by
# folder ("services/formatter.h"). DEPENDS names only libraries below it in
# the layer list.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# qv_program(NAME DEPENDS ...): an executable made of every .cpp of the
# calling folder, linked with the libraries DEPENDS names.
function(qv_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# qv_tests(LIBS ...): one GoogleTest program per .cpp of the calling folder
# (tests/common excepted), each run by CTest in a working folder of its own.
# The test support's main program installs what every program installs at
# start-up before it runs the tests.
function(qv_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(target ${folder}_${base})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_common GTest::gtest GTest::gmock)
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work/${base})
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${workdir})
  endforeach()
endfunction()
