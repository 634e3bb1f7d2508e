// The acknowledgements read from a folder laid out as the program's resources: every text present,
// one missing, one empty, one not UTF-8, and a file name without a dot.
#include "ProductUI/Models/Help/Acknowledgements.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "ProductUI/Widgets/Help/BundledResources.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::testing {
namespace {

using Acknowledgements::Package;

// Writes licence texts into a temporary folder, reads them back by this list of packages, and
// compares the records and the logged errors. The list decides the order and the file names, the
// folder only the bytes. A package whose file is missing or is not UTF-8 gives no record and adds
// one to a single logged count, while an empty file still gives a record with an empty text. The
// second test compares one whole record field by field.
const std::vector<Package> folderPackages{
    {.name = "SQLiteCpp",
     .package = "libsqlitecpp-dev",
     .kind = Acknowledgement::Kind::library,
     .version = "3.2.1-1",
     .licence = "MIT",
     .fileName = "libsqlitecpp-dev.txt",
     .sha256 = "0"},
    {.name = "Speech model",
     .package = "pocketsphinx-en-us",
     .kind = Acknowledgement::Kind::model,
     .version = "0.8-15",
     .licence = "BSD-2-Clause",
     .fileName = "pocketsphinx-en-us.copyright.txt",
     .sha256 = "1"},
    {.name = "GNU General Public License 2",
     .package = "GPL-2",
     .kind = Acknowledgement::Kind::library,
     .version = std::nullopt,
     .licence = "GPL-2",
     .fileName = "COPYING",
     .sha256 = "2"},
};

TEST(Acknowledgements, AreReadFromTheFolderInListOrderLeavingOutAndCountingWhatIsMissingOrNotText) {
  struct FolderCase {
    const char* what;
    // File name to contents; a file not named is not written.
    std::map<QString, QByteArray> files;
    // Names and texts run side by side, one entry for each record expected, in the order of the
    // package list.
    std::vector<std::string> names;
    std::vector<std::string> texts;
    // The exact messages logged under "ProductUI"; an empty list means that nothing may be logged
    // there.
    std::vector<std::string> errors;
  };
  // The map sorts its keys, so COPYING is written first although its package is last in the list.
  // The expected order can therefore come only from the list.
  const std::map<QString, QByteArray> all{{"libsqlitecpp-dev.txt", "MIT License\n"},
                                          {"pocketsphinx-en-us.copyright.txt", "BSD\n"},
                                          {"COPYING", "GNU GENERAL PUBLIC LICENSE\n"}};
  auto without = [&all](const QString& name) {
    auto files = all;
    files.erase(name);
    return files;
  };
  // Works on a copy, as the helper above does, so one case cannot change the files of another.
  auto with = [&all](const QString& name, QByteArray bytes) {
    auto files = all;
    files[name] = std::move(bytes);
    return files;
  };
  // The count covers a whole read: with no files at all there is one message ending in 3, not
  // three messages. In the case that is not UTF-8 the byte a9 stands alone, and UTF-8 allows that
  // value only after a leading byte.
  const std::vector<FolderCase> cases{
      {"all present; a name without a dot is looked up without an extension",
       all,
       {"SQLiteCpp", "Speech model", "GNU General Public License 2"},
       {"MIT License\n", "BSD\n", "GNU GENERAL PUBLIC LICENSE\n"},
       {}},
      {"one missing",
       without("pocketsphinx-en-us.copyright.txt"),
       {"SQLiteCpp", "GNU General Public License 2"},
       {"MIT License\n", "GNU GENERAL PUBLIC LICENSE\n"},
       {"licence texts missing from the bundle: 1"}},
      {"empty", with("COPYING", ""), {"SQLiteCpp", "Speech model", "GNU General Public License 2"},
       {"MIT License\n", "BSD\n", ""}, {}},
      {"not UTF-8",
       with("libsqlitecpp-dev.txt", "Copyright \xa9 2012\n"),
       {"Speech model", "GNU General Public License 2"},
       {"BSD\n", "GNU GENERAL PUBLIC LICENSE\n"},
       {"licence texts missing from the bundle: 1"}},
      {"none", {}, {}, {}, {"licence texts missing from the bundle: 3"}},
  };
  for (const FolderCase& each : cases) {
    // A new folder for each case, removed at the end of the turn, so no file is left for the next
    // case to find.
    QTemporaryDir root;
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    ASSERT_TRUE(QDir(root.path()).mkpath("Acknowledgements"));
    for (const auto& [name, bytes] : each.files) {
      // The file closes at the end of each turn of this inner loop, which puts its bytes on disk
      // before the read below.
      QFile file(root.filePath("Acknowledgements/" + name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    // A stray file beside a text without a dot must not be taken for it.
    QFile stray(root.filePath("Acknowledgements/COPYING."));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    // In the case named "none" this is the only file in the folder, and the count must still be 3.
    stray.write("stray");
    // Closed by hand because the object is still in scope during the read, when its bytes could
    // otherwise sit in a buffer.
    stray.close();

    // The capture has to begin before the read, since the errors are logged during it.
    QuorvelCore::LogCapture log;
    const std::vector<Acknowledgement> records =
        Acknowledgements::packageAcknowledgements(BundledResources(root.path()), folderPackages);
    std::vector<std::string> names;
    std::vector<std::string> texts;
    for (const Acknowledgement& record : records) {
      names.push_back(record.name);
      texts.push_back(record.text);
    }
    EXPECT_EQ(names, each.names) << each.what;
    EXPECT_EQ(texts, each.texts) << each.what;
    EXPECT_EQ(log.messages("ProductUI"), each.errors) << each.what;
    // Goes over every captured record, not only those of "ProductUI", so a message at a lower
    // level from elsewhere fails the case too.
    for (const auto& record : log.records()) EXPECT_EQ(record.level, spdlog::level::err) << each.what;
  }
}

TEST(Acknowledgements, ARecordCarriesThePackagesNameVersionKindAndLicence) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath("Acknowledgements"));
  QFile file(root.filePath("Acknowledgements/pocketsphinx-en-us.copyright.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BSD");
  file.close();
  // Only the second package of the shared list is passed, so this test depends on that entry
  // keeping its place.
  const auto records =
      Acknowledgements::packageAcknowledgements(BundledResources(root.path()), {folderPackages[1]});
  // The display name also serves as the id, and the Debian package name appears nowhere in the
  // record. The source and what it applies to stay empty for a package.
  const Acknowledgement expected{.id = "Speech model",
                                 .name = "Speech model",
                                 .kind = Acknowledgement::Kind::model,
                                 .version = "0.8-15",
                                 .licence = "BSD-2-Clause",
                                 .source = "",
                                 .appliesTo = {},
                                 .text = "BSD"};
  EXPECT_EQ(records, std::vector<Acknowledgement>{expected});
}

}  // namespace
}  // namespace quorvel::testing
