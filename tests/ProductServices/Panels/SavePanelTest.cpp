#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ProductServices/Panels/LiveExportSavePanel.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductUI/Models/Texts/ExportTexts.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class SavePanelTest : public ::testing::Test {
 protected:
  static QApplication* application() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "ProductServicesTests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }

  // The open save dialog, wherever it is.
  static QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
      if (auto* dialog = widget->findChild<QFileDialog*>(); dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  template <class T>
  static std::optional<T> answer(ManualExecutor& main, const TaskHandle<T>& handle) {
    QApplication::processEvents();
    main.runUntilIdle();
    return blockingWait(handle, std::chrono::nanoseconds(0));
  }

  std::unique_ptr<QApplication> app_{application()};
  testing::TemporaryFolder folder_;
  ManualExecutor main_;
};

TEST_F(SavePanelTest, TheExportPanelOnItsWindowAnswersWhetherTheChosenMovieIsReplaced) {
  QWidget host;
  host.show();
  LiveExportSavePanel panel;
  panel.window = [&host] { return &host; };
  testing::writeFile(folder_ / "Clip.mp4", "movie");
  const std::pair<std::string, std::optional<ExportDestination>> cases[] = {
      {"Clip", ExportDestination{folder_.path(), "Clip", folder_ / "Clip.mp4"}},
      {"New", ExportDestination{folder_.path(), "New", std::nullopt}},
  };
  for (const auto& [typed, destination] : cases) {
    const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
    main_.runUntilIdle();
    QFileDialog* dialog = host.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "mp4");
    ASSERT_EQ(dialog->nameFilters().size(), 1);
    EXPECT_TRUE(dialog->nameFilters().front().endsWith("(*.mp4)")) << dialog->nameFilters().front().toStdString();
    EXPECT_EQ(dialog->windowTitle().toStdString(), L10n::Export::saveMessage().resolved());
    EXPECT_EQ(fs::path(dialog->selectedFiles().value(0).toStdString()).filename(), "Recording 1.mp4");
    dialog->selectFile(QString::fromStdString((folder_ / typed).string()));
    // Past the question whether to replace the file, which the person answered yes.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    EXPECT_EQ(answer(main_, handle), std::optional(destination)) << typed;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(SavePanelTest, TheExportPanelOpensInThePersonsVideosFolder) {
  const fs::path videos = folder_ / "Films";
  fs::create_directories(videos);
  const fs::path config = folder_ / "config";
  fs::create_directories(config);
  testing::writeFile(config / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"" + videos.string() + "\"\n");
  const char* const earlier = ::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> kept = earlier ? std::optional<std::string>(earlier) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  LiveExportSavePanel panel;
  const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
  main_.runUntilIdle();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), videos);
  EXPECT_EQ(fs::path(dialog->selectedFiles().value(0).toStdString()), videos / "Recording 1.mp4");
  static_cast<QDialog*>(dialog)->reject();
  EXPECT_EQ(answer(main_, handle), std::optional<std::optional<ExportDestination>>(std::in_place));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (kept) {
    ::setenv("XDG_CONFIG_HOME", kept->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(SavePanelTest, CancellingTheAskingTaskClosesAFreeStandingPanelWithoutAnAnswer) {
  QWidget hidden;
  LiveExportSavePanel panel;
  panel.window = [&hidden] { return &hidden; };
  const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
  main_.runUntilIdle();
  const QPointer<QFileDialog> dialog = openDialog();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->parentWidget(), nullptr) << "a hidden window gets no panel";
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  handle.cancel();
  EXPECT_EQ(answer(main_, handle), std::optional<std::optional<ExportDestination>>(std::in_place));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(SavePanelTest, TheMarkupPanelListsTheAskedFormatFirstAndItsSuffixFollowsTheChosenType) {
  LiveMarkupSavePanel panel;
  const auto handle =
      spawn(main_, [&panel] { return panel.chooseSaveLocation("Screenshot", MarkupPictureFormat::jpeg); });
  main_.runUntilIdle();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  const QStringList filters = dialog->nameFilters();
  ASSERT_GE(filters.size(), 2);
  EXPECT_TRUE(filters[0].contains("*.jpg")) << filters.join(" | ").toStdString();
  EXPECT_TRUE(filters[1].contains("*.png")) << filters.join(" | ").toStdString();
  if (filters.size() > 2) {
    EXPECT_TRUE(filters[2].contains("*.heic")) << filters.join(" | ").toStdString();
  }
  EXPECT_EQ(dialog->defaultSuffix(), "jpg");
  dialog->selectNameFilter(filters[1]);
  Q_EMIT dialog->filterSelected(filters[1]);
  EXPECT_EQ(dialog->defaultSuffix(), "png");
  dialog->selectFile(QString::fromStdString((folder_ / "Copy").string()));
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_EQ(answer(main_, handle), std::optional(std::optional(folder_ / "Copy.png")));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvel
