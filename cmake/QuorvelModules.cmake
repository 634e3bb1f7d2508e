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

# Unity build: each target's sources are compiled in batches of QUORVEL_*_UNITY_BATCH files, one
# compiler run per batch, so that the standard library, GoogleTest and nlohmann-json are parsed once per
# batch instead of once per file. Names local to a source file (anonymous namespace, static) must
# therefore be unique within their target, and a using-directive at namespace scope reaches the files
# after it in the batch (so GoogleTest's namespace is named ::testing where quorvel::testing exists).
# OFF compiles every file on its own, for quicker incremental builds or to check that each file
# includes what it uses.
option(QUORVEL_UNITY_BUILD "Compile each target's sources in batches" ON)
# Files per batch (0: a whole target at once). Larger batches cost less CPU in all but leave fewer jobs
# to run in parallel.
set(QUORVEL_MODULE_UNITY_BATCH 8 CACHE STRING "Source files per unity batch in the libraries")
set(QUORVEL_TEST_UNITY_BATCH 8 CACHE STRING "Source files per unity batch in the test binaries")

# The batch files are our own rather than CMake's, whose include each source by its absolute path: a
# batch's text would then differ from one checkout to the next, and ccache could reuse nothing compiled in
# another clone. Ours name each source from the top of the checkout, found through an -iquote of the
# top that ccache's CCACHE_BASEDIR turns into a relative path. The batches are made once the folder's
# list file has run, so that properties set after the target (a source's own options) are seen.
function(quorvel_unity target batch_size)
  if(NOT QUORVEL_UNITY_BUILD)
    return()
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL quorvel_write_unity_batches [[${target}]] [[${batch_size}]])")
  # g++ warns about a class with a member of a type local to the file (an anonymous-namespace type, or a
  # lambda's) when the class is defined outside the main file, since a header's class doing so breaks
  # the one-definition rule. In a unity batch every source file is included by the batch file, so the
  # coroutine frames and lambdas of its functions are flagged although each lives in one file only.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# A source joins a batch unless it was generated, lies outside the checkout's sources, has options of its own, or
# includes what moc makes of it (moc finds such a file only while it is compiled on its own).
function(quorvel_joins_unity_batch source result)
  set(${result} FALSE PARENT_SCOPE)
  get_filename_component(path "${source}" ABSOLUTE)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_checkout)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
  if(NOT path MATCHES "\\.cpp$" OR NOT in_checkout OR in_build)
    return()
  endif()
  foreach(property IN ITEMS GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${path}" ${property})
    if(value)
      return()
    endif()
  endforeach()
  file(STRINGS "${path}" moc_includes REGEX "^#include \"[^\"]*\\.moc\"")
  if(moc_includes)
    return()
  endif()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

function(quorvel_write_unity_batches target batch_size)
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  foreach(source IN LISTS sources)
    quorvel_joins_unity_batch("${source}" joins)
    if(joins)
      get_filename_component(path "${source}" ABSOLUTE)
      list(APPEND batched "${path}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count EQUAL 0)
    return()
  endif()
  if(batch_size EQUAL 0)
    set(batch_size ${count})
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(batch_files "")
  set(text "")
  set(in_batch 0)
  set(index 0)
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${path}")
    string(APPEND text "#include \"${name}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR index "${index} + 1")
    if(in_batch EQUAL batch_size OR index EQUAL count)
      list(LENGTH batch_files made)
      set(batch "${folder}/batch_${made}.cpp")
      file(CONFIGURE OUTPUT "${batch}" CONTENT "${text}" @ONLY)
      list(APPEND batch_files "${batch}")
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  # Kept in the target for the tools that list its files, but compiled only through their batch.
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
  target_compile_options(${target} PRIVATE "-iquote${PROJECT_SOURCE_DIR}")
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
  quorvel_unity(${name} ${QUORVEL_MODULE_UNITY_BATCH})
endfunction()

# Test code is compiled for build speed: unoptimised, with line tables only, which still give readable
# failure locations and sanitizer reports. The code under test keeps the build type's flags. (-O1
# would make g++ 12 report false array bounds in std::string copies.)
set(QUORVEL_TEST_COMPILE_OPTIONS -O0 -g1)
set(QUORVEL_TEST_TIMEOUT 1500)

# The regional locales the tests run in, made by the build into a folder of its own: a machine need not
# have them installed, and glibc would run a test whose locale it cannot find in C without a word. A test
# that names a locale in its environment finds them through LOCPATH (which hides the system's archive, so
# it is set only there); tests/Support/DeclaredLocale.cpp ends a test program whose locale cannot be set.
set(QUORVEL_TEST_LOCALE_FOLDER "${PROJECT_BINARY_DIR}/locales")
function(quorvel_test_locales)
  set(made "")
  foreach(locale IN ITEMS de_DE en_US)
    set(folder "${QUORVEL_TEST_LOCALE_FOLDER}/${locale}.UTF-8")
    add_custom_command(OUTPUT "${folder}/LC_NUMERIC"
      COMMAND localedef -i ${locale} -f UTF-8 "${folder}"
      COMMENT "Making the test locale ${locale}.UTF-8 (localedef reads the locales package's sources)"
      VERBATIM)
    list(APPEND made "${folder}/LC_NUMERIC")
  endforeach()
  add_custom_target(QuorvelTestLocales DEPENDS ${made})
endfunction()
quorvel_test_locales()

# Tells a test or benchmark program its source and build folders (tests/Support/TestFolders.h) from a
# small source of its own, compiled alone: the batches' command lines name no folder of this checkout.
function(quorvel_test_folders target)
  set(QUORVEL_TEST_SOURCE_FOLDER "${CMAKE_CURRENT_SOURCE_DIR}")
  set(QUORVEL_TEST_BINARY_FOLDER "${CMAKE_CURRENT_BINARY_DIR}")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_folders.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/TestFolders.cpp.in" "${source}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
endfunction()

function(quorvel_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} QuorvelDeclaredLocale GTest::gmock GTest::gtest_main)
  if(ARG_ENVIRONMENT MATCHES "(^|;)(LANG|LC_[A-Z]+)=")
    list(APPEND ARG_ENVIRONMENT "LOCPATH=${QUORVEL_TEST_LOCALE_FOLDER}")
    add_dependencies(${name} QuorvelTestLocales)
  endif()
  target_compile_options(${name} PRIVATE ${QUORVEL_TEST_COMPILE_OPTIONS})
  quorvel_unity(${name} ${QUORVEL_TEST_UNITY_BATCH})
  quorvel_test_folders(${name})
  quorvel_warnings(${name})
  # Only a hang reaches it: the slowest test takes minutes under ThreadSanitizer on a loaded machine. The
  # tests' own waits (tests/Support/Patience.h) give up later than this, so a stuck test ends here.
  set(properties TIMEOUT ${QUORVEL_TEST_TIMEOUT})
  # Live sound tests keep real-time deadlines: they run alone, not beside a loaded test run.
  if("audio" IN_LIST ARG_LABELS)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  # The discovery hands its properties on through several expansions, each of which splits a list value
  # into separate arguments: of an environment only the first entry would arrive, and a second label would
  # become a property of its own. The list-valued properties are set from a file CTest reads after the
  # discovered tests, and a test beside the binary's checks that each of its tests carries every entry.
  set(lists "")
  foreach(property IN ITEMS LABELS ENVIRONMENT)
    if(ARG_${property})
      string(APPEND lists " ${property} [==[${ARG_${property}}]==]")
    endif()
  endforeach()
  if(lists)
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE "${include}" "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES${lists})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
    add_test(NAME ${name}.PropertiesReachEveryTest
             COMMAND "${PROJECT_SOURCE_DIR}/cmake/check-test-properties" "${CMAKE_CTEST_COMMAND}"
                     "${CMAKE_CURRENT_BINARY_DIR}" $<TARGET_FILE:${name}>
                     LABELS ${ARG_LABELS} ENVIRONMENT ${ARG_ENVIRONMENT})
  endif()
endfunction()

# A test binary of widgets on the offscreen platform. Its tests run in one Qt application made before the
# first (WidgetTestApplication.cpp, a source of each binary: in a library, an object nothing calls would
# not be linked) and share the widget tests' fixtures, included by name from their folder.
function(quorvel_widget_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  quorvel_tests(${name}
    SOURCES "${PROJECT_SOURCE_DIR}/tests/ProductUI/Widgets/WidgetTestApplication.cpp" ${ARG_SOURCES}
    DEPS ${ARG_DEPS}
    LABELS ${ARG_LABELS}
    ENVIRONMENT QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/ProductUI/Widgets")
endfunction()

# A test binary of windows on the X server of its own process (tests/Support/X11), in one Qt application
# on that server made before the first test (X11TestApplication.cpp, a source of each binary as above).
function(quorvel_x11_widget_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  quorvel_tests(${name}
    SOURCES "${PROJECT_SOURCE_DIR}/tests/ProductUI/X11/X11TestApplication.cpp" ${ARG_SOURCES}
    DEPS QuorvelTestSupport ${ARG_DEPS}
    LABELS x11 ${ARG_LABELS}
    ENVIRONMENT ${ARG_ENVIRONMENT})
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
    # The glob sees tables come and go; an edit to one needs this to reach the binary.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json}")
    string(APPEND QUORVEL_TEXT_ENTRIES "    {\"${table}\", \"${locale}\", R\"QUORVELTEXT(${content})QUORVELTEXT\"},\n")
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/cmake/EmbeddedTexts.cpp.in" "${CMAKE_CURRENT_BINARY_DIR}/${basename}.cpp" @ONLY)
endfunction()
