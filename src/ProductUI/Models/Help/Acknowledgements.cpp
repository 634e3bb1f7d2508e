/*
 * Builds the acknowledgement records in two stages. First, fixed tables of packages and common
 * licences are joined with the gathered licence files into a list that is made once and kept. Then
 * the text of each entry is read from a resource folder, and entries whose text is absent or not
 * valid UTF-8 are left out and counted in the log. The order of the tables carries through to the
 * records.
 */
#include "ProductUI/Models/Help/Acknowledgements.h"

#include <algorithm>
#include <string_view>

#include "ProductUI/Models/Help/GatheredLicenceFiles.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::Acknowledgements {
namespace {

// A row written by hand. The views point at string literals, which live as long as the program, so
// the table can be constexpr.
struct Listed {
  std::string_view name;
  // Also the key under which the gathered file is looked up, so it must match that key exactly.
  std::string_view package;
  // The short licence label of the record; it comes from this table, while the full text comes
  // from the gathered file.
  std::string_view licence;
  Acknowledgement::Kind kind;
};

// A licence text that stands as an entry of its own. The short name serves three times: as lookup
// key, as package and as licence label.
struct Common {
  std::string_view shortName;
  std::string_view title;
};

// The build reads these rows (cmake/Acknowledgements.cmake): one line each, as they stand.
constexpr Listed listedPackages[] = {
    // Compiled in.
    Listed{"SQLiteCpp", "libsqlitecpp-dev", "MIT", Acknowledgement::Kind::library},
    Listed{"JSON for Modern C++", "nlohmann-json3-dev", "MIT", Acknowledgement::Kind::library},
    // The libraries the program loads.
    Listed{"Qt Core", "libqt6core6", "LGPL-3", Acknowledgement::Kind::library},
    Listed{"Qt GUI", "libqt6gui6", "LGPL-3", Acknowledgement::Kind::library},
    Listed{"Qt Widgets", "libqt6widgets6", "LGPL-3", Acknowledgement::Kind::library},
    Listed{"Qt D-Bus", "libqt6dbus6", "LGPL-3", Acknowledgement::Kind::library},
    Listed{"Qt SVG", "libqt6svg6", "LGPL-3", Acknowledgement::Kind::library},
    Listed{"GLib", "libglib2.0-0", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"FFmpeg libavcodec", "libavcodec59", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"FFmpeg libavformat", "libavformat59", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"FFmpeg libavutil", "libavutil57", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"FFmpeg libswscale", "libswscale6", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"FFmpeg libswresample", "libswresample4", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"libmpv", "libmpv2", "GPL-3+", Acknowledgement::Kind::library},
    Listed{"Tesseract", "libtesseract5", "Apache-2.0", Acknowledgement::Kind::library},
    Listed{"Leptonica", "liblept5", "BSD-2-Clause", Acknowledgement::Kind::library},
    Listed{"PocketSphinx", "libpocketsphinx3", "BSD-2-Clause", Acknowledgement::Kind::library},
    Listed{"SphinxBase", "libsphinxbase3", "BSD-3-Clause", Acknowledgement::Kind::library},
    Listed{"PulseAudio client library", "libpulse0", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"SQLite", "libsqlite3-0", "Public domain", Acknowledgement::Kind::library},
    Listed{"spdlog", "libspdlog1.10", "MIT", Acknowledgement::Kind::library},
    Listed{"{fmt}", "libfmt9", "MIT", Acknowledgement::Kind::library},
    Listed{"libsystemd", "libsystemd0", "LGPL-2.1+", Acknowledgement::Kind::library},
    Listed{"OpenSSL", "libssl3", "Apache-2.0", Acknowledgement::Kind::library},
    Listed{"ICU", "libicu72", "Unicode", Acknowledgement::Kind::library},
    Listed{"libheif", "libheif1", "LGPL-3+", Acknowledgement::Kind::library},
    Listed{"libpng", "libpng16-16", "libpng-2.0", Acknowledgement::Kind::library},
    Listed{"libjpeg-turbo", "libjpeg62-turbo", "IJG and BSD-3-Clause", Acknowledgement::Kind::library},
    Listed{"GIFLIB", "libgif7", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB", "libxcb1", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB Composite", "libxcb-composite0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB Damage", "libxcb-damage0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB RandR", "libxcb-randr0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB Render", "libxcb-render0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB Shm", "libxcb-shm0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB XFixes", "libxcb-xfixes0", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB XKB", "libxcb-xkb1", "MIT", Acknowledgement::Kind::library},
    Listed{"XCB keysyms", "libxcb-keysyms1", "MIT", Acknowledgement::Kind::library},
    Listed{"xkbcommon", "libxkbcommon0", "MIT", Acknowledgement::Kind::library},
    Listed{"xkbcommon X11", "libxkbcommon-x11-0", "MIT", Acknowledgement::Kind::library},
    // The encoders the movie library loads for us.
    Listed{"x264", "libx264-164", "GPL-2+", Acknowledgement::Kind::library},
    Listed{"x265", "libx265-199", "GPL-2+", Acknowledgement::Kind::library},
    // The model data read.
    Listed{"Tesseract English", "tesseract-ocr-eng", "Apache-2.0", Acknowledgement::Kind::model},
    Listed{"PocketSphinx US English", "pocketsphinx-en-us", "BSD-2-Clause", Acknowledgement::Kind::model},
};

// The common licences a copyright file may refer to, by the distribution's short name.
constexpr Common commonLicences[] = {
    Common{"Apache-2.0", "Apache License 2.0"},
    Common{"Artistic", "Artistic License"},
    Common{"CC0-1.0", "Creative Commons Zero 1.0"},
    Common{"GFDL-1.3", "GNU Free Documentation License 1.3"},
    Common{"GPL-1", "GNU General Public License 1"},
    Common{"GPL-2", "GNU General Public License 2"},
    Common{"GPL-3", "GNU General Public License 3"},
    Common{"LGPL-2", "GNU Library General Public License 2"},
    Common{"LGPL-2.1", "GNU Lesser General Public License 2.1"},
    Common{"LGPL-3", "GNU Lesser General Public License 3"},
    Common{"MPL-2.0", "Mozilla Public License 2.0"},
};

// Joins both tables with the gathered files by key, packages first and licences after them, each
// in table order. Names, kinds and licence labels come from the tables; versions, file names and
// hashes come from the gathered files.
std::vector<Package> listedWithWhatWasGathered() {
  const auto gathered = gatheredLicenceFiles();
  // Searches linearly by key. Package names and licence short names share this one key space, so a
  // package and a licence must not have the same key.
  const auto find = [&gathered](std::string_view key) {
    return std::ranges::find(gathered, key, &GatheredLicenceFile::key);
  };
  std::vector<Package> result;
  for (const Listed& listed : listedPackages) {
    const auto file = find(listed.package);
    // The views are copied into strings, so the list does not depend on the storage they point
    // into.
    result.push_back({.name = std::string(listed.name),
                      .package = std::string(listed.package),
                      .kind = listed.kind,
                      .version = std::string(file->version),
                      .licence = std::string(listed.licence),
                      .fileName = std::string(file->fileName),
                      .sha256 = std::string(file->sha256)});
  }
  for (const Common& common : commonLicences) {
    const auto file = find(common.shortName);
    // A common licence without a gathered file gets no entry. It is therefore not counted as
    // missing later, since that count compares against this list.
    if (file == gathered.end()) continue;
    // A licence has no package version, so the version is empty, and it is filed as a library.
    result.push_back({.name = std::string(common.title),
                      .package = std::string(common.shortName),
                      .kind = Acknowledgement::Kind::library,
                      .version = std::nullopt,
                      .licence = std::string(common.shortName),
                      .fileName = std::string(file->fileName),
                      .sha256 = std::string(file->sha256)});
  }
  return result;
}

// Decodes the whole text and looks for the marker that the decoder puts in place of a malformed
// sequence; a single one is enough to reject the text.
bool isUtf8(std::string_view text) {
  return std::ranges::none_of(UnicodeText::scalars(text),
                              [](const UnicodeText::Scalar& scalar) { return scalar.value == UnicodeText::malformed; });
}

}  // namespace

// The list is built on the first call and shared afterwards, so callers may keep the reference.
// Initialization of a local static is thread-safe in C++.
const std::vector<Package>& packages() {
  static const std::vector<Package> list = listedWithWhatWasGathered();
  return list;
}

// Takes folder and list as parameters, so it can be run on others than the program's own. Each
// package yields at most one record, and one bad entry does not stop the rest.
std::vector<Acknowledgement> packageAcknowledgements(const ResourceFolder& folder, const std::vector<Package>& list) {
  std::vector<Acknowledgement> records;
  for (const Package& package : list) {
    const std::string_view fileName = package.fileName;
    const std::size_t dot = fileName.rfind('.');
    // The name is split at its last dot: "a.b.txt" gives "a.b" and "txt". Without a dot, rfind
    // returns npos, so substr takes the whole name here and the extension must be set to empty
    // separately, because npos + 1 wraps round to 0 and would give the whole name again.
    const std::string_view baseName = fileName.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot + 1);
    std::optional<std::string> text = folder.contents(folderName, baseName, extension);
    // The presence test must come first, since the text is dereferenced by the second one.
    if (!text || !isUtf8(*text)) continue;
    // The display name doubles as the id, so names have to stay unique across both tables.
    records.push_back({.id = package.name,
                       .name = package.name,
                       .kind = package.kind,
                       .version = package.version,
                       .licence = package.licence,
                       .source = "",
                       .appliesTo = {},
                       .text = std::move(*text)});
  }
  // Logs one total instead of a line per package: 45 entries with 43 records report 2. Records
  // never outnumber entries, so the unsigned subtraction cannot wrap.
  if (records.size() < list.size()) {
    QuorvelCore::logger("ProductUI")->error("licence texts missing from the bundle: {}", list.size() - records.size());
  }
  return records;
}

}  // namespace quorvel::Acknowledgements
