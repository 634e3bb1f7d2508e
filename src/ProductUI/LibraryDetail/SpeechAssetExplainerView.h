#pragma once
// Explains, in a card, the speech-recognition files a transcript needs when they are missing, and
// offers to install them; while they install it shows the progress (or, when the progress is not
// known, offers to check again); once installed it offers to read the recording again. It follows the
// speech-asset model's phase and keeps no state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "ProductUI/Models/Detail/SpeechAssetModel.h"
#include "ProductUI/Models/Look/PaletteToken.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

class SpeechAssetExplainerView final : public QWidget {
 public:
  // The bar counts thousandths.
  static constexpr int progressSteps = 1000;

  // `locale` names the language; `tryAgain` runs once the files are installed.
  SpeechAssetExplainerView(Executor& mainExecutor, std::shared_ptr<SpeechAssetModel> model, std::string locale,
                           std::function<void()> tryAgain, QWidget* parent = nullptr);
  ~SpeechAssetExplainerView() override;

  // What shows now, for the tests and the pictures: the phase's sentence (empty when none), the
  // progress bar and the one button, each when present.
  QString sentence() const;
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* button() const { return button_; }
  bool showsCard() const { return card_ != nullptr; }

 private:
  void rebuild();
  QLabel* sentenceLabel(const QString& text, Palette::Token color, QWidget* parent) const;

  Executor& main_;
  std::shared_ptr<SpeechAssetModel> model_;
  std::string locale_;
  std::function<void()> tryAgain_;
  QWidget* content_ = nullptr;
  QWidget* card_ = nullptr;
  QLabel* sentence_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* button_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
