#include "ProductServices/Panels/SavePanel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {
namespace {

QFileDialog* makeSaveDialog(const SavePanelRequest& request) {
  QWidget* host = request.host != nullptr && request.host->isVisible() ? request.host : nullptr;
  auto* dialog = new QFileDialog(host);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!request.message.empty()) dialog->setWindowTitle(QString::fromStdString(request.message));
  QStringList texts;
  for (const SavePanelRequest::Filter& filter : request.filters) texts << QString::fromStdString(filter.text);
  dialog->setNameFilters(texts);
  if (!request.filters.empty()) dialog->setDefaultSuffix(QString::fromStdString(request.filters.front().suffix));
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                   [dialog, texts, filters = request.filters](const QString& chosen) {
                     const qsizetype index = texts.indexOf(chosen);
                     if (index >= 0) dialog->setDefaultSuffix(QString::fromStdString(filters[index].suffix));
                   });
  if (!request.folder.empty()) dialog->setDirectory(QString::fromStdString(request.folder.string()));
  dialog->selectFile(QString::fromStdString(request.suggestedName));
  return dialog;
}

}  // namespace

Task<std::optional<std::filesystem::path>> runSavePanel(SavePanelRequest request) {
  using Choice = std::optional<std::filesystem::path>;
  QFileDialog* dialog = makeSaveDialog(request);
  const QPointer<QFileDialog> guarded(dialog);
  // The handler may run on any thread; the dialog is only touched on the main thread.
  const CancellationHandler cancelling([guarded] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guarded] {
          if (guarded) guarded->reject();
        },
        Qt::QueuedConnection);
  });
  const Choice chosen = co_await withContinuation<Choice>([dialog](Continuation<Choice> resume) {
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, resume](int result) {
      const QStringList files = dialog->selectedFiles();
      resume.resume(result == QDialog::Accepted && !files.isEmpty() ? Choice(files.front().toStdString())
                                                                    : std::nullopt);
    });
    // open() makes the dialog modal to its host; a free-standing one holds the whole application.
    if (dialog->parentWidget() != nullptr) {
      dialog->open();
    } else {
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->show();
    }
  });
  if (isCancelled()) co_return std::nullopt;
  co_return chosen;
}

}  // namespace quorvel
