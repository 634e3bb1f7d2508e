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

# Unity build: each target's sources are compiled in batches of UNITY_BUILD_BATCH_SIZE files, one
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

function(quorvel_unity target batch_size)
  if(NOT QUORVEL_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  # g++ warns about a class with a member of a type local to the file (an anonymous-namespace type, or a
  # lambda's) when the class is defined outside the main file, since a header's class doing so breaks
  # the one-definition rule. In a unity batch every source file is included by the batch file, so the
  # coroutine frames and lambdas of its functions are flagged although each lives in one file only.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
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
  target_compile_definitions(${name} PRIVATE
    QUORVEL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUORVEL_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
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
