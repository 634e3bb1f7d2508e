/*
 * Drives the plain-text save dialog inside a real QApplication, once accepted and once cancelled.
 * The asking task is spawned on a ManualExecutor that the test turns by hand: the first
 * runUntilIdle brings the dialog up, the test inspects and closes it, and the second lets the task
 * finish with its answer.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "ProductServices/Library/LiveLibraryTextSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Product/NumberLocale.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(TextSaverDialogTest, OffersPlainTextFilesWindowModalOnTheActiveWindow) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps referring to argc and argv for its whole life, so they are locals declared
  // before it.
  int argc = 1;
  char name[] = "ProductServicesTests";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  NumberLocale::useC();
  QWidget library;
  library.show();
  QApplication::setActiveWindow(&library);
  const testing::TemporaryFolder folder;
  ManualExecutor main;

  // Chosen: the name as typed, with the plain-text suffix added. Cancelled: nothing.
  for (const bool accepted : {true, false}) {
    const auto handle = spawn(main, [] { return LiveLibraryTextSaver::chooseWithDialog("Transcript"); });
    main.runUntilIdle();
    auto* dialog = library.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.txt")) << dialog->nameFilters().join(' ').toStdString();
    EXPECT_EQ(fs::path(dialog->selectedFiles().value(0).toStdString()).filename(), "Transcript.txt");
    if (accepted) {
      dialog->selectFile(QString::fromStdString((folder / "Notes").string()));
      // QFileDialog makes accept() protected; the call through QDialog is allowed and still
      // dispatches to the file dialog's override.
      static_cast<QDialog*>(dialog)->accept();
    } else {
      dialog->reject();
    }
    main.runUntilIdle();
    // The outer optional tells whether the task has ended, the inner one what was chosen.
    const auto chosen = blockingWait(handle, std::chrono::nanoseconds(0));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, accepted ? std::optional(folder / "Notes.txt") : std::nullopt);
    // No event loop runs here to carry out deleteLater, and a leftover dialog could be what
    // findChild returns in the second pass.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace quorvel
