/*
 * Exercises the save dialogs for exported movies, marked-up pictures and saved text by acting as
 * the person in front of them. A test spawns the asking task on a ManualExecutor, turns it until
 * the dialog is up, names a file and closes the dialog, then collects the answer through the
 * fixture. The answers are compared with paths in a temporary folder: added suffixes, questions
 * about replacing, starting folders, cancelling, and folders whose names are not UTF-8. Deferred
 * deletions are flushed after a dialog closes, so that the next search does not meet it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "ProductServices/Library/LiveLibraryTextSaver.h"
#include "ProductServices/Panels/LiveExportSavePanel.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/OffscreenApplication.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Holds the application, the folder, the executor and the two window-less panels that the tests
// share. A test that needs a host window, another starting folder or a folder that changes builds
// its own panel.
class SavePanelTest : public ::testing::Test {
 protected:
  // The open save dialog, wherever it is, but `besides`.
  static QFileDialog* openDialog(const QFileDialog* besides = nullptr) {
    // A closed dialog can live on until its deferred deletion, so being visible is part of being
    // open.
    const auto isOpen = [besides](const QFileDialog* dialog) {
      return dialog != nullptr && dialog != besides && dialog->isVisible();
    };
    // A dialog may be a top-level widget itself or be found below one, so both are tried for each
    // widget.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); isOpen(dialog)) return dialog;
      if (auto* dialog = widget->findChild<QFileDialog*>(); isOpen(dialog)) return dialog;
    }
    return nullptr;
  }

  // Collects a task's result without blocking. Qt's events go first, because closing a dialog may
  // leave events that let the task go on; the executor then runs it, and the zero wait takes what
  // is there. The outer optional is empty while the task is still waiting, which is how a test
  // sees that a dialog stayed open.
  template <class T>
  static std::optional<T> answer(ManualExecutor& main, const TaskHandle<T>& handle) {
    QApplication::processEvents();
    main.runUntilIdle();
    return blockingWait(handle, std::chrono::nanoseconds(0));
  }

  // One kind of save panel: started with a suggested name, it answers the file the person named; the
  // export panel answers its destination's folder and base name, or the movie it replaces.
  struct Kind {
    std::string name;
    // Starts a fresh request with its own dialog at each call, so one Kind can serve many saves.
    std::function<Task<std::optional<fs::path>>()> ask;
  };
  // The order, movie, picture, text, is the one the expectation tables are indexed by. The first
  // two functions capture this and must not outlive the fixture.
  std::vector<Kind> kinds() {
    return {
        {"movie export",
         [this]() -> Task<std::optional<fs::path>> {
           // "Recording" is only the suggestion; save() types another name over it.
           const std::optional<ExportDestination> chosen = co_await exportPanel_.chooseMovieDestination("Recording");
           if (!chosen) co_return std::nullopt;
           // Turns a destination into one comparable path. Replacing Clip.mp4 gives that whole
           // path, while a new movie gives folder / "Clip" with no suffix, because the base name
           // carries none.
           co_return chosen->replaces.value_or(chosen->folder / chosen->baseName);
         }},
        {"picture copy", [this] { return markupPanel_.chooseSaveLocation("Screenshot", MarkupPictureFormat::png); }},
        {"saved text", [] { return LiveLibraryTextSaver::chooseWithDialog("Transcript"); }},
    };
  }

  // Names `typed` in the open dialog of `kind` and presses Save, answering a question about replacing a
  // file with `replace`; the question's text, when one was asked, and the panel's answer, when it gave one.
  std::pair<std::optional<std::string>, std::optional<std::optional<fs::path>>> save(const Kind& kind,
                                                                                     const std::string& typed,
                                                                                     bool replace = true) {
    // The task refers to panels in the fixture, so it has to end within the test; the steps below
    // see to that even when the person declines.
    const auto handle = spawn(main_, kind.ask);
    main_.runUntilIdle();
    QFileDialog* dialog = openDialog();
    if (dialog == nullptr) {
      // Recorded as a failure without ending the test; the empty pair then fails the caller's own
      // comparison of the answer.
      ADD_FAILURE() << kind.name << ": no dialog";
      return {};
    }
    // An absolute path makes the result independent of the folder the dialog happened to open in.
    dialog->selectFile(QString::fromStdString((folder_ / typed).string()));
    // Declared before the timer that writes to it by reference and still alive whenever that timer
    // fires, inside accept() or in answer().
    std::optional<std::string> question;
    // Runs inside the question's own event loop, once it is on screen.
    QTimer::singleShot(0, [&question, replace] {
      // If accept() asks nothing, the timer fires later, while answer() processes events. No
      // message box is active then, the cast gives null and the question stays empty.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text().toStdString();
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
      }
    });
    // When a question comes up, this call returns only after the timer has clicked a button, so
    // the question's text is known by the next line.
    static_cast<QDialog*>(dialog)->accept();
    std::optional<std::optional<fs::path>> answered = answer(main_, handle);
    // After a No the dialog is still open and the task still waits. Rejecting it ends both, so the
    // next save() finds its own dialog and not this one.
    if (!answered) dialog->reject();
    // Lets a task rejected just above run to its end. Its late result is not read: answered stays
    // empty, which tells the caller that Save did not go through.
    main_.runUntilIdle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {question, answered};
  }

  // Members are built in this order and destroyed in reverse. The application comes first because
  // widgets need it throughout, and the folder and noWindow_ come before the panels that are built
  // from them.
  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("ProductServicesTests");
  testing::TemporaryFolder folder_;
  ManualExecutor main_;
  // No window: the panels stand free.
  const std::shared_ptr<PanelWindow> noWindow_ = std::make_shared<PanelWindow>();
  LiveExportSavePanel exportPanel_{noWindow_};
  LiveMarkupSavePanel markupPanel_{std::make_shared<FixedShotsFolder>(folder_.path()), noWindow_};
};

// With a visible host the dialog belongs to that window and blocks it alone. The two cases differ
// in whether the named movie already exists.
TEST_F(SavePanelTest, TheExportPanelOnItsWindowAnswersWhetherTheChosenMovieIsReplaced) {
  QWidget host;
  host.show();
  const auto window = std::make_shared<PanelWindow>();
  // The panel window is given a function that returns the host, not the widget itself; host is
  // declared earlier and so outlives the window and the panel.
  window->show([&host] { return &host; }, nullptr);
  LiveExportSavePanel panel(window);
  testing::writeFile(folder_ / "Clip.mp4", "movie");
  // Only Clip.mp4 exists, so "Clip" answers base name Clip with Clip.mp4 to replace, and "New"
  // answers base name New with nothing to replace.
  const std::pair<std::string, std::optional<ExportDestination>> cases[] = {
      {"Clip", ExportDestination{folder_.path(), "Clip", folder_ / "Clip.mp4"}},
      {"New", ExportDestination{folder_.path(), "New", std::nullopt}},
  };
  for (const auto& [typed, destination] : cases) {
    const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
    main_.runUntilIdle();
    // Searching below the host, and not with openDialog(), also proves that the dialog is the
    // host's child.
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
    // Wrapping an optional in std::optional copies it and does not nest it. The comparison
    // therefore holds only if the task ended and its inner answer is this very destination.
    EXPECT_EQ(answer(main_, handle), std::optional(destination)) << typed;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The videos folder is looked up through the XDG user directories, so the test points
// XDG_CONFIG_HOME at a configuration of its own that names Films.
TEST_F(SavePanelTest, TheExportPanelOpensInThePersonsVideosFolder) {
  const fs::path videos = folder_ / "Films";
  fs::create_directories(videos);
  const fs::path config = folder_ / "config";
  fs::create_directories(config);
  testing::writeFile(config / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"" + videos.string() + "\"\n");
  // getenv returns a pointer into the environment, which the setenv below may invalidate, so the
  // value is copied first. Null means the variable was not set.
  const char* const earlier = ::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> kept = earlier ? std::optional<std::string>(earlier) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Built and asked after the variable is changed, so whichever of the two steps looks the folder
  // up sees the test's configuration.
  LiveExportSavePanel panel(noWindow_);
  const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
  main_.runUntilIdle();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), videos);
  // The suggested name already carries the suffix and sits in the videos folder, so saving at once
  // would answer Films/Recording 1.mp4.
  EXPECT_EQ(fs::path(dialog->selectedFiles().value(0).toStdString()), videos / "Recording 1.mp4");
  static_cast<QDialog*>(dialog)->reject();
  // std::in_place makes an outer optional that holds an empty inner one: the task ended and
  // nothing was chosen. A plain nullopt would mean that it had not ended.
  EXPECT_EQ(answer(main_, handle), std::optional<std::optional<ExportDestination>>(std::in_place));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The environment belongs to the whole process, so later tests would read this configuration. A
  // variable that was unset before is removed again, not left as an empty string.
  if (kept) {
    ::setenv("XDG_CONFIG_HOME", kept->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// The window function returns a widget that was never shown, so the dialog comes up without a
// parent and is modal to the whole application. Cancelling the task must then take the dialog
// away.
TEST_F(SavePanelTest, CancellingTheAskingTaskClosesAFreeStandingPanelWithoutAnAnswer) {
  QWidget hidden;
  const auto window = std::make_shared<PanelWindow>();
  window->show([&hidden] { return &hidden; }, nullptr);
  LiveExportSavePanel panel(window);
  const auto handle = spawn(main_, [&panel] { return panel.chooseMovieDestination("Recording 1"); });
  main_.runUntilIdle();
  // A QPointer turns null when its dialog is destroyed, which lets the last check look at it
  // without touching freed memory.
  const QPointer<QFileDialog> dialog = openDialog();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->parentWidget(), nullptr) << "a hidden window gets no panel";
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  handle.cancel();
  // A cancelled request ends like a dismissed dialog: the task has finished and holds no
  // destination.
  EXPECT_EQ(answer(main_, handle), std::optional<std::optional<ExportDestination>>(std::in_place));
  // The dialog is deleted through a posted event; until this line it may be closed but still
  // exist.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

// Asks for JPEG, so *.jpg must lead and jpg be the first default suffix. Switching to the PNG type
// has to change the suffix too, so that "Copy" is answered as Copy.png.
TEST_F(SavePanelTest, TheMarkupPanelListsTheAskedFormatFirstAndItsSuffixFollowsTheChosenType) {
  LiveMarkupSavePanel panel(std::make_shared<FixedShotsFolder>(folder_.path()), noWindow_);
  const auto handle =
      spawn(main_, [&panel] { return panel.chooseSaveLocation("Screenshot", MarkupPictureFormat::jpeg); });
  main_.runUntilIdle();
  QFileDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  const QStringList filters = dialog->nameFilters();
  ASSERT_GE(filters.size(), 2);
  EXPECT_TRUE(filters[0].contains("*.jpg")) << filters.join(" | ").toStdString();
  EXPECT_TRUE(filters[1].contains("*.png")) << filters.join(" | ").toStdString();
  // HEIC need not be listed; a third type, where there is one, has to be it.
  if (filters.size() > 2) {
    EXPECT_TRUE(filters[2].contains("*.heic")) << filters.join(" | ").toStdString();
  }
  EXPECT_EQ(dialog->defaultSuffix(), "jpg");
  dialog->selectNameFilter(filters[1]);
  // selectNameFilter changes the selection from code, while filterSelected is the signal of a
  // person's pick. Emitting it by hand completes the imitation.
  Q_EMIT dialog->filterSelected(filters[1]);
  EXPECT_EQ(dialog->defaultSuffix(), "png");
  dialog->selectFile(QString::fromStdString((folder_ / "Copy").string()));
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_EQ(answer(main_, handle), std::optional(std::optional(folder_ / "Copy.png")));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A dot does not make a suffix: "Notes v1.2" becomes Notes v1.2.png, not Notes v1.png. A suffix of
// the panel's own types counts in any case, so Typed.PNG stays as it is for the picture panel but
// becomes Typed.PNG.txt for text. The movie column shows base names, so Typed.MP4 is expected
// there as "Typed" and the others are unchanged.
TEST_F(SavePanelTest, EveryPanelEndsTheNameInItsTypesSuffixUnlessTheNameEndsInOneOfItsTypes) {
  const std::vector<Kind> panels = kinds();
  // Per kind: the movie export, the picture copy, the saved text.
  const std::pair<std::string, std::array<std::string, 3>> cases[] = {
      {"Screenshot 2026-12-15 12.59.08 (annotated)",
       {"Screenshot 2026-12-15 12.59.08 (annotated)", "Screenshot 2026-12-15 12.59.08 (annotated).png",
        "Screenshot 2026-12-15 12.59.08 (annotated).txt"}},
      {"Notes v1.2", {"Notes v1.2", "Notes v1.2.png", "Notes v1.2.txt"}},
      {"Plain", {"Plain", "Plain.png", "Plain.txt"}},
      {"Typed.MP4", {"Typed", "Typed.MP4.png", "Typed.MP4.txt"}},
      {"Typed.PNG", {"Typed.PNG", "Typed.PNG", "Typed.PNG.txt"}},
      {"Other type.jpeg", {"Other type.jpeg", "Other type.jpeg", "Other type.jpeg.txt"}},
      {"Typed.Txt", {"Typed.Txt", "Typed.Txt.png", "Typed.Txt"}},
  };
  for (const auto& [typed, expected] : cases) {
    // The index picks the panel and the matching column of the row, so kinds() and the arrays must
    // keep the same order.
    for (std::size_t kind = 0; kind < panels.size(); ++kind) {
      const auto [question, answered] = save(panels[kind], typed);
      // The panels write no files, so the folder stays empty through all the rows and there is
      // nothing to ask about.
      EXPECT_EQ(question, std::nullopt) << panels[kind].name << ": " << typed;
      EXPECT_EQ(answered, std::optional(std::optional(folder_ / expected[kind]))) << panels[kind].name << ": " << typed;
    }
  }
}

// The typed name itself does not exist, only the name with the suffix does. A check made before
// adding the suffix would let "Shot 12.59.08" replace Shot 12.59.08.png unasked.
TEST_F(SavePanelTest, ReplacingAFileIsAskedAboutTheNameWithTheAddedSuffix) {
  // In the order of kinds(), which the loop below indexes alongside.
  const std::string suffixes[] = {".mp4", ".png", ".txt"};
  const std::vector<Kind> panels = kinds();
  for (std::size_t kind = 0; kind < panels.size(); ++kind) {
    const std::string file = "Shot 12.59.08" + suffixes[kind];
    testing::writeFile(folder_ / file, "earlier");
    // The first save answers No: the question must have been asked, and the outer optional must be
    // empty because the task was still waiting.
    const auto [declined, kept] = save(panels[kind], "Shot 12.59.08", false);
    ASSERT_TRUE(declined.has_value()) << panels[kind].name << ": nothing asked before replacing " << file;
    EXPECT_NE(declined->find(file), std::string::npos) << panels[kind].name << ": " << *declined;
    EXPECT_EQ(kept, std::nullopt) << panels[kind].name << ": declining keeps the dialog open";
    const auto [asked, answered] = save(panels[kind], "Shot 12.59.08", true);
    EXPECT_TRUE(asked.has_value()) << panels[kind].name;
    // The full file name fits the movie panel as well, since a destination that replaces a movie
    // is turned into that movie's path.
    EXPECT_EQ(answered, std::optional(std::optional(folder_ / file))) << panels[kind].name;
    EXPECT_EQ(testing::readFile(folder_ / file), "earlier") << "the panel writes nothing";
  }
}

// One panel is asked twice while the folder it shares with the test changes in between. The second
// dialog must open in Moved, so the folder has to be read at each request and not kept from
// construction.
TEST_F(SavePanelTest, TheMarkupPanelOpensInTheScreenshotsFolderOfTheMoment) {
  const auto shots = std::make_shared<FixedShotsFolder>(folder_ / "Shots");
  fs::create_directories(shots->url);
  LiveMarkupSavePanel panel(shots, noWindow_);
  for (const fs::path& folder : {folder_ / "Shots", folder_ / "Moved"}) {
    fs::create_directories(folder);
    // The panel holds the same object through the shared pointer, so this assignment is all it
    // gets to know of the move.
    shots->url = folder;
    const auto handle = spawn(main_, [&panel] { return panel.chooseSaveLocation("Copy", MarkupPictureFormat::png); });
    main_.runUntilIdle();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), folder);
    // Nothing is typed: the suggested "Copy" is accepted as it stands and gains its suffix in the
    // folder shown.
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(answer(main_, handle), std::optional(std::optional(folder / "Copy.png")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Qt holds file names as Unicode text; a folder whose name is not UTF-8 is still the one the dialog
// shows and the one its answer names, byte for byte, and no later dialog is left pointing at a stand-in.
TEST_F(SavePanelTest, AFolderWhoseNameIsNotUTF8IsShownAndAnsweredByItsBytes) {
  // Not valid UTF-8: 0xE9 would have to be followed by continuation bytes, and 0xFF occurs nowhere
  // in UTF-8.
  const fs::path odd = folder_ / "Bilder \xe9\xff";
  fs::create_directories(odd / "Inner");
  // A marker: the folder's path cannot be compared as text, so the dialog is known to show the
  // right folder by finding this file in it.
  testing::writeFile(odd / "Earlier.png", "picture");
  const auto shots = std::make_shared<FixedShotsFolder>(odd);
  LiveMarkupSavePanel panel(shots, noWindow_);
  // Typed in the dialog's own folder: a name, a name in a folder inside.
  const std::pair<std::string, fs::path> cases[] = {{"Copy", odd / "Copy.png"}, {"Inner/Copy", odd / "Inner/Copy.png"}};
  for (const auto& [typed, expected] : cases) {
    const auto handle = spawn(main_, [&panel] { return panel.chooseSaveLocation("Copy", MarkupPictureFormat::png); });
    main_.runUntilIdle();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QDir shown = dialog->directory();
    EXPECT_TRUE(shown.exists("Earlier.png")) << "the dialog opened in " << shown.absolutePath().toStdString();
    // Built from the folder as the dialog holds it. Converting the real path to a QString would
    // lose its two odd bytes and name another folder.
    dialog->selectFile(shown.absoluteFilePath(QString::fromStdString(typed)));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(answer(main_, handle), std::optional(std::optional(expected))) << typed;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  const auto handle = spawn(main_, [] { return LiveLibraryTextSaver::chooseWithDialog("Transcript"); });
  main_.runUntilIdle();
  QFileDialog* later = openDialog();
  ASSERT_NE(later, nullptr);
  // The next dialog starts in the odd folder's parent, which has a plain name.
  EXPECT_EQ(fs::path(later->directory().absolutePath().toStdString()), folder_.path());
  for (const QString& visited : later->history()) EXPECT_FALSE(visited.startsWith("/proc/")) << visited.toStdString();
  static_cast<QDialog*>(later)->reject();
  EXPECT_EQ(answer(main_, handle), std::optional<std::optional<fs::path>>(std::in_place));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The link a dialog shows a folder whose name is not UTF-8 through names another file once that dialog
// is gone: a dialog opened meanwhile or later starts in a real folder and answers one, and Qt's settings
// never keep the link for the next run. A link an earlier run left there is not offered either.
TEST_F(SavePanelTest, ADialogBesideOrAfterOneInAFolderWhoseNameIsNotUTF8StartsInARealFolder) {
  // Goes through the life of such a link: two text dialogs beside the picture dialog, the picture
  // dialog's own answer, a dialog after it, and finally one started with the link planted in Qt's
  // settings.
  const fs::path odd = folder_ / "Bilder \xe9\xff";
  fs::create_directories(odd);
  testing::writeFile(odd / "Earlier.png", "picture");
  LiveMarkupSavePanel panel(std::make_shared<FixedShotsFolder>(odd), noWindow_);
  const auto copying = spawn(main_, [&panel] { return panel.chooseSaveLocation("Copy", MarkupPictureFormat::png); });
  main_.runUntilIdle();
  QFileDialog* first = openDialog();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->directory().exists("Earlier.png")) << first->directory().absolutePath().toStdString();
  // Kept as text, because it is needed again after the first dialog has been deleted.
  const QString link = first->directory().absolutePath();

  // Reads the folder that Qt's file dialog remembers between runs, from Qt's own user settings.
  // The value is a URL, so it is turned into a local path before its start is compared.
  const auto rememberedFolder = [] {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    return QUrl(settings.value("FileDialog/lastVisited").toString()).toLocalFile().toStdString();
  };
  // Opens a saved text's dialog beside whatever is open and names `typed` in the folder it starts in;
  // the folder it started in and its answer.
  const auto saveText = [this, &rememberedFolder](const QFileDialog* besides, const std::string& typed) {
    const auto handle = spawn(main_, [] { return LiveLibraryTextSaver::chooseWithDialog("Transcript"); });
    main_.runUntilIdle();
    // The picture dialog may still be open and would otherwise be found instead of the new one.
    QFileDialog* dialog = openDialog(besides);
    if (dialog == nullptr) {
      ADD_FAILURE() << "no dialog";
      return std::pair<fs::path, std::optional<std::optional<fs::path>>>();
    }
    // Read before accepting, while the dialog is still there to be asked.
    const QString started = dialog->directory().absolutePath();
    for (const QString& visited : dialog->history())
      EXPECT_FALSE(visited.startsWith("/proc/")) << visited.toStdString();
    // The name is resolved against the starting folder, so the answer also shows whether that
    // folder was a real one.
    dialog->selectFile(QDir(started).absoluteFilePath(QString::fromStdString(typed)));
    static_cast<QDialog*>(dialog)->accept();
    std::optional<std::optional<fs::path>> answered = answer(main_, handle);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked after the dialog is gone, since closing it may be what writes the setting.
    EXPECT_FALSE(rememberedFolder().starts_with("/proc/")) << rememberedFolder();
    return std::pair(fs::path(started.toStdString()), answered);
  };

  // Beside the open dialog, and beside it after the first one beside it closed.
  for (const std::string typed : {"Transcript", "Second"}) {
    // The second pass shows that closing one neighbour did not leave the next dialog starting in
    // the link.
    const auto [started, answered] = saveText(first, typed);
    EXPECT_EQ(started, folder_.path()) << typed;
    EXPECT_EQ(answered, std::optional(std::optional(folder_ / (typed + ".txt")))) << typed;
  }

  // The link still works while its own dialog is open; the answer must name the real folder, byte
  // for byte, and not the link.
  first->selectFile(link + QStringLiteral("/Copy"));
  static_cast<QDialog*>(first)->accept();
  EXPECT_EQ(answer(main_, copying), std::optional(std::optional(odd / "Copy.png")));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(rememberedFolder().starts_with("/proc/")) << rememberedFolder();
  const auto [after, saved] = saveText(nullptr, "After");
  EXPECT_EQ(after, folder_.path());
  EXPECT_EQ(saved, std::optional(std::optional(folder_ / "After.txt")));

  // As an earlier run could have left the link in Qt's settings, where it names nothing or another file.
  QFileDialog().setDirectory(link);
  // With a remembered folder that is of no use, the dialog falls back to the working directory.
  // Only a path is answered, so no file is left there.
  const auto [instead, kept] = saveText(nullptr, "Elsewhere");
  EXPECT_EQ(instead, fs::current_path());
  EXPECT_EQ(kept, std::optional(std::optional(fs::current_path() / "Elsewhere.txt")));
}

}  // namespace
}  // namespace quorvel
