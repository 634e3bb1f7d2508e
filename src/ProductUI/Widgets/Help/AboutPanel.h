#pragma once
// The About panel: the application's icon, the product's name and its version (with the build when the
// bundle gives one), all plain text, and a button that closes it. Made hidden; the caller shows it.
#include <QDialog>

#include <string>

#include "ProductUI/Models/Settings/AppVersion.h"

class QLabel;

namespace quorvel {

class AboutPanel final : public QDialog {
 public:
  AboutPanel(const std::string& productName, const AppVersion& version, QWidget* parent = nullptr);

  QLabel* name() const { return name_; }
  QLabel* version() const { return version_; }

 private:
  QLabel* name_ = nullptr;
  QLabel* version_ = nullptr;
};

}  // namespace quorvel
