#include "ProductServices/Library/LiveLibraryTextSaver.h"

#include <QApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <utility>

#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {
namespace {

bool writeWhole(const std::filesystem::path& file, const std::string& text) {
  QSaveFile saved(QString::fromStdString(file.string()));
  if (!saved.open(QIODevice::WriteOnly)) return false;
  if (saved.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    saved.cancelWriting();
    return false;
  }
  return saved.commit();
}

}  // namespace

Task<std::optional<std::filesystem::path>> LiveLibraryTextSaver::chooseWithDialog(std::string suggestedName) {
  using Choice = std::optional<std::filesystem::path>;
  co_return co_await withContinuation<Choice>([&suggestedName](Continuation<Choice> resume) {
    QWidget* owner = QApplication::activeWindow();
    auto* dialog = new QFileDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setMimeTypeFilters({QStringLiteral("text/plain")});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->selectFile(QString::fromStdString(suggestedName));
    dialog->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, resume](int result) {
      const QStringList files = dialog->selectedFiles();
      resume.resume(result == QDialog::Accepted && !files.isEmpty() ? Choice(files.front().toStdString())
                                                                    : std::nullopt);
    });
    dialog->open();
  });
}

Task<LibraryTextSaveOutcome> LiveLibraryTextSaver::save(std::string text, std::string suggestedName) {
  Task<std::optional<std::filesystem::path>> choosing = choose_(std::move(suggestedName));
  const std::optional<std::filesystem::path> file = co_await std::move(choosing);
  if (!file) co_return LibraryTextSaveOutcome::cancelled;
  co_return writeWhole(*file, text) ? LibraryTextSaveOutcome::saved : LibraryTextSaveOutcome::failed;
}

}  // namespace quorvel
