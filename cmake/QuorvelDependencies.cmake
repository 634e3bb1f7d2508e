# Every third-party dependency is found here once; modules name the imported targets.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(Threads REQUIRED)

find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus Svg Test)
# Playback of recordings, drawn into our own painted view.
pkg_check_modules(mpv REQUIRED IMPORTED_TARGET mpv)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
pkg_check_modules(systemd REQUIRED IMPORTED_TARGET libsystemd)
find_package(SQLiteCpp REQUIRED)
pkg_check_modules(libavformat REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(libavcodec REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(libavutil REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(libswresample REQUIRED IMPORTED_TARGET libswresample)
pkg_check_modules(pocketsphinx REQUIRED IMPORTED_TARGET pocketsphinx sphinxbase)
# Debian's pkg-config files name include folders that its packages do not create.
get_target_property(pocketsphinx_includes PkgConfig::pocketsphinx INTERFACE_INCLUDE_DIRECTORIES)
foreach(folder IN LISTS pocketsphinx_includes)
  if(NOT IS_DIRECTORY "${folder}")
    list(REMOVE_ITEM pocketsphinx_includes "${folder}")
  endif()
endforeach()
set_target_properties(PkgConfig::pocketsphinx PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${pocketsphinx_includes}")
pkg_get_variable(POCKETSPHINX_MODEL_DIR pocketsphinx modeldir)
pkg_check_modules(libswscale REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(tesseract REQUIRED IMPORTED_TARGET tesseract)
# The image library under Tesseract, whose messages the application routes into its log.
pkg_check_modules(lept REQUIRED IMPORTED_TARGET lept)
pkg_check_modules(libheif REQUIRED IMPORTED_TARGET libheif)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# Animated GIFs of exports: giflib has no pkg-config file on Debian.
find_package(GIF 5 REQUIRED)
pkg_check_modules(freetype REQUIRED IMPORTED_TARGET freetype2)
# The X11 screen: windows, displays and pixels; keyboard and damage reports for the global shortcuts
# and the series.
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-composite xcb-xfixes xcb-randr xcb-render)
pkg_check_modules(xcbDamage REQUIRED IMPORTED_TARGET xcb-damage)
pkg_check_modules(xcbKeyboard REQUIRED IMPORTED_TARGET xcb-xkb xkbcommon-x11 xcb-keysyms)
# The tests type on their own X display.
pkg_check_modules(xcbTest REQUIRED IMPORTED_TARGET xcb-xtest)
# The tests read the shapes of the capture overlays.
pkg_check_modules(xcbShape REQUIRED IMPORTED_TARGET xcb-shape)
# The sound server.
pkg_check_modules(libpulse REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(libpulseSimple REQUIRED IMPORTED_TARGET libpulse-simple)
# The messages GLib writes on its own, which the application routes into its log.
pkg_check_modules(glib REQUIRED IMPORTED_TARGET glib-2.0)
if(QUORVEL_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
