#pragma once
// The About pane: the privacy lines, then every package the product is built from with its licence
// text in a box of its own, 150 high, that scrolls. The list is asked for whenever the pane is shown;
// the model loads it only once.
#include <QWidget>

#include <memory>
#include <vector>

#include "ProductUI/Models/Settings/AboutSettingsModel.h"

class QFormLayout;
class QLabel;
class QPlainTextEdit;

namespace quorvel {

class AboutPaneView final : public QWidget {
 public:
  explicit AboutPaneView(std::shared_ptr<AboutSettingsModel> model, QWidget* parent = nullptr);
  ~AboutPaneView() override;

  const std::vector<QLabel*>& privacyNotes() const { return privacy_; }
  // One title and one licence text per package, in the list's order.
  const std::vector<QLabel*>& titles() const { return titles_; }
  const std::vector<QPlainTextEdit*>& licences() const { return licences_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showList();

  std::shared_ptr<AboutSettingsModel> model_;
  QFormLayout* acknowledgements_ = nullptr;
  std::vector<QLabel*> privacy_;
  std::vector<QLabel*> titles_;
  std::vector<QPlainTextEdit*> licences_;
  Observers::Token token_;
};

}  // namespace quorvel
