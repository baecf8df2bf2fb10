# Shared settings for every target of the project.

set(PAVLUNE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers)

function(pavlune_target_defaults target)
  target_compile_options(${target} PRIVATE ${PAVLUNE_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER)
endfunction()

# The unity build (the windows-cross preset) compiles 16 sources as one unit. These sources
# define file-local helpers under the same names as sources beside them, so each is compiled on
# its own there.
set(PAVLUNE_UNITY_ALONE
  src/core/actions/supabase_query.cpp
  src/core/editor/editor_controller_analysis.cpp
  src/core/editor/page_commands.cpp
  src/core/editor/theme_commands.cpp
  src/core/widget_tree/dart_file_parser.cpp
  src/features/flows/step_forms.cpp
  src/features/interpreter/builders_flutterflow.cpp
  src/features/project_pages/supabase_page.cpp
  src/features/project_pages/theme_page.cpp
  src/features/start/settings_dialog.cpp
  src/toolkit/engine/material/navigation_bar.cpp
  src/toolkit/engine/paragraph.cpp
  src/yaml/yaml_scalar_writer.cpp)

# pavlune_compile_alone(LIST FILES...): the files among FILES named in the list LIST (paths from
# the source root) are kept out of the unity units.
function(pavlune_compile_alone list)
  foreach(file ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    if(relative IN_LIST ${list})
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(pavlune_unity_exclusions)
  if(CMAKE_UNITY_BUILD)
    pavlune_compile_alone(PAVLUNE_UNITY_ALONE ${ARGN})
  endif()
endfunction()

# Runs moc only for targets whose files declare Q_OBJECT, Q_GADGET or Q_NAMESPACE: a target with
# AUTOMOC gets an autogen step, and every autogen step would otherwise wait for the libraries the
# target links. Files are looked at when CMake configures: after adding the first Q_OBJECT to a
# target, reconfigure (`cmake --preset default`); a new file in a target that runs moc already is
# picked up by the build itself.
function(pavlune_moc_if_needed target)
  foreach(file ${ARGN})
    file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hits)
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
      # moc's step does not rerun by itself when a file joins the target (its depfile names only
      # the files it read last time): when the target's list of files changed since the last
      # configuration, its stamp goes, so the next build runs moc again.
      list(JOIN ARGN "\n" listing)
      set(inputs ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc_inputs.txt)
      set(previous "")
      if(EXISTS ${inputs})
        file(READ ${inputs} previous)
      endif()
      if(NOT previous STREQUAL listing)
        file(WRITE ${inputs} "${listing}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# pavlune_library(NAME DIR DEPS...): a static library of every .cpp/.h below DIR, except those of
# a folder below DIR with a CMakeLists.txt of its own (a library of its own). A layer without
# sources yet is an interface library, so that others can already name it.
function(pavlune_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(folder ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
    list(FILTER headers EXCLUDE REGEX "^${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    pavlune_target_defaults(${name})
    pavlune_moc_if_needed(${name} ${headers} ${sources})
    pavlune_unity_exclusions(${sources})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# pavlune_library_of(NAME DIRS dir... DEPS dep...): a static library of every .cpp/.h below the
# given folders.
function(pavlune_library_of name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;DEPS")
  set(sources)
  set(headers)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_DEPS})
  pavlune_target_defaults(${name})
  pavlune_moc_if_needed(${name} ${headers} ${sources})
  pavlune_unity_exclusions(${sources})
  set_property(TARGET ${name} PROPERTY PAVLUNE_DIRS ${arg_DIRS})
endfunction()

# pavlune_check_core_folders(ROOT LIBRARY...): fails the configuration when a folder below ROOT
# belongs to none of the libraries (a new folder must be given its place), and records for the
# layering check (tools/check_layers.cmake) which folders each library holds, in layer order.
function(pavlune_check_core_folders root)
  set(owned)
  set(layers)
  foreach(library ${ARGN})
    get_target_property(dirs ${library} PAVLUNE_DIRS)
    set(names)
    foreach(dir ${dirs})
      get_filename_component(folder ${dir} NAME)
      list(APPEND owned ${folder})
      list(APPEND names ${folder})
    endforeach()
    list(JOIN names "," joined)
    list(APPEND layers "${library}=${joined}")
  endforeach()
  file(GLOB entries RELATIVE ${root} ${root}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${root}/${entry} AND NOT entry IN_LIST owned)
      message(FATAL_ERROR "src/core/${entry} belongs to no library: add it to src/core/CMakeLists.txt")
    endif()
  endforeach()
  set(PAVLUNE_CORE_LAYERS "${layers}" CACHE INTERNAL "core libraries and their folders, lowest first")
endfunction()

# Each test program runs as this many ctest tests, each a GoogleTest shard of its cases: one
# process a case would spend most of the suite's time starting processes.
set(PAVLUNE_TEST_SHARDS 8 CACHE STRING "GoogleTest shards per test program")

# pavlune_test_suite(NAME DIR DEPS...): one GoogleTest program of every .cpp in DIR (recursive),
# linked with the test support (tests/support: its include path, the fixture folders), run by
# ctest as NAME/0 ... NAME/<shards - 1>.
function(pavlune_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  pavlune_moc_if_needed(${name} ${sources})
  target_link_libraries(${name} PRIVATE pavlune_test_support GTest::gtest GTest::gmock
    GTest::gtest_main ${ARGN})
  pavlune_target_defaults(${name})
  if(PAVLUNE_UNITY_TESTS OR CMAKE_UNITY_BUILD)
    # Most of a suite's compile time goes to reading the same headers again for each file;
    # sixteen files compiled as one unit take a small part of the CPU time (about 1.4 GB of
    # memory for the largest unit).
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    pavlune_compile_alone(PAVLUNE_UNITY_ALONE_TESTS ${sources})
  endif()
  math(EXPR last "${PAVLUNE_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${PAVLUNE_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# The test files compiled on their own in the unity build of the suites. None today: a test file
# whose helpers would share names with a neighbour's keeps them, with its tests, in a namespace
# named after the file.
set(PAVLUNE_UNITY_ALONE_TESTS)
