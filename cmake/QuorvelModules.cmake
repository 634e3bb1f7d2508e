# One line makes a module's static library, one line its test binary.
#
#   quorvel_module(NAME SOURCES a.cpp b.cpp DEPS OtherModule Qt6::Core)
#   quorvel_tests(NAME SOURCES a_test.cpp DEPS NAME LABELS x11 ENVIRONMENT NAME=value)
#
# Sources are relative to the calling folder. Headers live beside their sources and are
# included as "<Module>/<Header>.h" from src/.

function(quorvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A module without sources (value types only) becomes an interface library.
function(quorvel_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quorvel_warnings(${name})
endfunction()

# Test code is compiled for build speed: unoptimised, with line tables only, which still give readable
# failure locations and sanitizer reports. The code under test keeps the build type's flags. (-O1
# would make g++ 12 report false array bounds in std::string copies.)
set(QUORVEL_TEST_COMPILE_OPTIONS -O0 -g1)


function(quorvel_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${QUORVEL_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    QUORVEL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUORVEL_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  quorvel_warnings(${name})
  set(properties "")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(properties)
    list(PREPEND properties PROPERTIES)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

# Compiles a JSON file into the binary as the text behind `quorvel::embeddedInfoJson()`, so that the
# product identity is read at run time without Qt resources in the core library.
function(quorvel_generate_info basename json)
  file(READ "${json}" QUORVEL_INFO_JSON)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/EmbeddedInfo.cpp.in" "${CMAKE_CURRENT_BINARY_DIR}/${basename}.cpp" @ONLY)
endfunction()

# Compiles every string table under `folder` (<folder>/<locale>/<Table>.json) into the binary as the
# entries behind `quorvel::embeddedTextTables()`, so that texts never depend on files beside the program.
function(quorvel_generate_texts basename folder)
  file(GLOB tables CONFIGURE_DEPENDS "${folder}/*/*.json")
  list(SORT tables)
  set(QUORVEL_TEXT_ENTRIES "")
  foreach(json IN LISTS tables)
    get_filename_component(table "${json}" NAME_WE)
    get_filename_component(localeFolder "${json}" DIRECTORY)
    get_filename_component(locale "${localeFolder}" NAME)
    file(READ "${json}" content)
    string(APPEND QUORVEL_TEXT_ENTRIES "    {\"${table}\", \"${locale}\", R\"QUORVELTEXT(${content})QUORVELTEXT\"},\n")
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/cmake/EmbeddedTexts.cpp.in" "${CMAKE_CURRENT_BINARY_DIR}/${basename}.cpp" @ONLY)
endfunction()
