#include "ProductServices/Panels/SavePanel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

#include "ProductServices/Panels/DialogFolder.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {
namespace {

QString filterText(const SavePanelRequest::Filter& filter) {
  QStringList patterns;
  for (const std::string& suffix : filter.suffixes) patterns << QStringLiteral("*.") + QString::fromStdString(suffix);
  return QString::fromStdString(filter.kind) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Qt adds its default suffix only to a name without any dot, so a name such as "Shot 12.59.08" would be
// written without one. This dialog gives every name that ends in none of the offered suffixes the chosen
// type's suffix, and asks about replacing the file under the name that will be written.
class SaveDialog final : public QFileDialog {
 public:
  SaveDialog(QWidget* parent, std::vector<SavePanelRequest::Filter> filters, std::filesystem::path folder)
      : QFileDialog(parent), filters_(std::move(filters)), folder_(std::move(folder)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    QStringList texts;
    for (const SavePanelRequest::Filter& filter : filters_) texts << filterText(filter);
    setNameFilters(texts);
    if (!filters_.empty()) setDefaultSuffix(QString::fromStdString(filters_.front().suffixes.front()));
    connect(this, &QFileDialog::filterSelected, this, [this, texts](const QString& chosen) {
      const qsizetype index = texts.indexOf(chosen);
      if (index >= 0) setDefaultSuffix(QString::fromStdString(filters_[index].suffixes.front()));
    });
    // Without a folder of its own, the dialog starts where Qt remembers: never in another dialog's link.
    setDirectoryForgettingLinks(folder_.text().isEmpty() ? DialogFolder::outsideLinks(directory().absolutePath())
                                                         : folder_.text());
  }

  // Qt remembers the last folder also while a dialog shows its link, and every dialog writes it to Qt's
  // settings file as it closes: it leaves a real folder in its place.
  ~SaveDialog() override { setDirectoryForgettingLinks(DialogFolder::outsideLinks(directory().absolutePath())); }

  // The file the name in the dialog stands for, by its bytes; empty when there is none.
  std::filesystem::path chosenPath() const {
    const QString file = chosenFile();
    return file.isEmpty() ? std::filesystem::path() : folder_.pathOf(file);
  }

  // The file the name in the dialog stands for; empty when there is none.
  QString chosenFile() const {
    const QString typed = selectedFiles().value(0);
    if (typed.isEmpty() || defaultSuffix().isEmpty() || endsInOfferedSuffix(typed)) return typed;
    return typed + u'.' + defaultSuffix();
  }

 protected:
  void accept() override {
    const QString typed = selectedFiles().value(0);
    // A folder's name opens the folder, as the dialog always does.
    if (typed.isEmpty() || QFileInfo(typed).isDir()) {
      QFileDialog::accept();
      return;
    }
    const QFileInfo chosen(chosenFile());
    if (chosen.exists()) {
      const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(chosen.fileName());
      if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
          QMessageBox::Yes) {
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  // Qt offers the folders visited in its "Look in" list, and keeps them in its settings file for later
  // dialogs and runs, where a link to a descriptor names whatever file later takes its number.
  void setDirectoryForgettingLinks(const QString& folder) {
    QStringList visited = history();
    visited.removeIf(&DialogFolder::isLinkText);
    setDirectory(folder);
    setHistory(visited);
  }

  bool endsInOfferedSuffix(const QString& file) const {
    for (const SavePanelRequest::Filter& filter : filters_) {
      for (const std::string& suffix : filter.suffixes) {
        if (file.endsWith(u'.' + QString::fromStdString(suffix), Qt::CaseInsensitive)) return true;
      }
    }
    return false;
  }

  const std::vector<SavePanelRequest::Filter> filters_;
  const DialogFolder folder_;
};

SaveDialog* makeSaveDialog(SavePanelRequest request) {
  QWidget* host = request.host != nullptr && request.host->isVisible() ? request.host : nullptr;
  auto* dialog = new SaveDialog(host, std::move(request.filters), std::move(request.folder));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (!request.message.empty()) dialog->setWindowTitle(QString::fromStdString(request.message));
  dialog->selectFile(QString::fromStdString(request.suggestedName));
  return dialog;
}

}  // namespace

Task<std::optional<std::filesystem::path>> runSavePanel(SavePanelRequest request) {
  using Choice = std::optional<std::filesystem::path>;
  SaveDialog* dialog = makeSaveDialog(std::move(request));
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
      std::filesystem::path file = dialog->chosenPath();
      resume.resume(result == QDialog::Accepted && !file.empty() ? Choice(std::move(file)) : std::nullopt);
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
