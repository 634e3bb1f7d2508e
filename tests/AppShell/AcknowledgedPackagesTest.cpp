// The acknowledgements the built program carries, against the installed system: each text is the
// package's copyright file or the common licence it names, with the digest recorded for it; every
// library the program loads comes from a listed package; each common licence named is listed once.
#include "ProductUI/Models/Help/Acknowledgements.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "ProductUI/Widgets/Help/BundledResources.h"
#include "QuorvelCore/Product/Logging.h"
#include "Support/Patience.h"

namespace quorvel::testing {
namespace {

using Acknowledgements::Package;

// What every program gets from the toolchain, which the acknowledgements leave out.
const std::set<QString> toolchainPackages{"libc6", "libstdc++6", "libgcc-s1"};

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the command wrote once it has ended, however long a loaded machine takes. One still running at
// the patience has hung: the test stops there, and the process goes with the QProcess.
QString commandOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(patienceMs) && process.state() != QProcess::NotRunning) {
    throw std::runtime_error(program.toStdString() + " did not end");
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool isCommonLicence(const Package& package) { return !package.version.has_value(); }

QString installedText(const Package& package) {
  const QString name = QString::fromStdString(package.package);
  return isCommonLicence(package) ? "/usr/share/common-licenses/" + name : "/usr/share/doc/" + name + "/copyright";
}

TEST(AcknowledgedPackages, TextsAreTheInstalledOnesWithTheirDigests) {
  const std::vector<Package>& packages = Acknowledgements::packages();
  ASSERT_FALSE(packages.empty());
  EXPECT_EQ(packages.front().name, "SQLiteCpp");
  const BundledResources resources;
  for (const Package& package : packages) {
    const std::size_t dot = package.fileName.rfind('.');
    const auto carried = resources.contents(Acknowledgements::folderName, package.fileName.substr(0, dot),
                                            package.fileName.substr(dot + 1));
    ASSERT_TRUE(carried.has_value()) << package.fileName;
    const QByteArray bytes = QByteArray::fromStdString(*carried);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), package.sha256)
        << package.fileName;
    EXPECT_EQ(bytes, fileBytes(installedText(package))) << package.fileName;
    if (!isCommonLicence(package)) {
      const QString version =
          commandOutput("dpkg-query", {"-W", "-f=${Version}", QString::fromStdString(package.package)});
      EXPECT_EQ(version.toStdString(), package.version) << package.package;
    }
  }

  QuorvelCore::LogCapture log;
  const auto records = Acknowledgements::packageAcknowledgements(resources);
  EXPECT_EQ(records.size(), packages.size());
  EXPECT_TRUE(log.messages("ProductUI").empty());
}

TEST(AcknowledgedPackages, EveryLibraryTheProgramLoadsIsFromAListedPackage) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' link adds their runtimes and keeps libraries the ordinary link leaves out, none of which
  // the released program loads: this build's program is not the one the acknowledgements describe.
  GTEST_SKIP() << "the sanitizers' link names libraries the released program does not load";
#endif
  std::set<QString> listed = toolchainPackages;
  for (const Package& package : Acknowledgements::packages()) listed.insert(QString::fromStdString(package.package));

  const QString dynamic = commandOutput("readelf", {"-d", QUORVEL_APPLICATION});
  const QRegularExpression needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  QStringList libraries;
  QStringList patterns;
  for (const auto& match : needed.globalMatch(dynamic)) {
    libraries.push_back(match.captured(1));
    patterns.push_back(QString("*/%1/%2").arg(QUORVEL_LIBRARY_ARCHITECTURE, libraries.back()));
  }
  // Lines such as "libc6:amd64, libc6-dbg:amd64: /lib/x86_64-linux-gnu/libm.so.6".
  std::map<QString, QStringList> owners;
  for (const QString& line : commandOutput("dpkg", QStringList{"-S"} + patterns).split('\n', Qt::SkipEmptyParts)) {
    const QString library = line.section('/', -1);
    for (const QString& owner : line.section(": ", 0, 0).split(", ")) owners[library].push_back(owner.section(':', 0, 0));
  }
  for (const QString& library : libraries) {
    const QStringList& from = owners[library];
    EXPECT_TRUE(std::ranges::any_of(from, [&listed](const QString& owner) { return listed.contains(owner); }))
        << library.toStdString() << " from " << from.join(", ").toStdString();
  }
  EXPECT_GT(libraries.size(), 10);
}

TEST(AcknowledgedPackages, EachCommonLicenceACopyrightFileNamesIsListedOnce) {
  const std::vector<Package>& packages = Acknowledgements::packages();
  std::set<QString> named;
  const QRegularExpression reference(R"(/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+]))");
  for (const Package& package : packages) {
    if (isCommonLicence(package)) continue;
    const QString text = QString::fromUtf8(fileBytes(installedText(package)));
    for (const auto& match : reference.globalMatch(text)) named.insert(match.captured(1));
  }
  ASSERT_TRUE(named.contains("GPL-2"));
  ASSERT_TRUE(named.contains("LGPL-2.1"));
  for (const QString& licence : named) {
    const auto count = std::ranges::count_if(packages, [&licence](const Package& package) {
      return isCommonLicence(package) && package.package == licence.toStdString();
    });
    EXPECT_EQ(count, 1) << licence.toStdString();
  }
  EXPECT_EQ(std::ranges::count_if(packages, isCommonLicence), static_cast<std::ptrdiff_t>(named.size()))
      << "no common licence that nothing names";
}

}  // namespace
}  // namespace quorvel::testing
