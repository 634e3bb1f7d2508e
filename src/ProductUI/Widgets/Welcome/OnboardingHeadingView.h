#pragma once
// The head of a welcome page: its symbol in the accent colour, then its title, announced as a heading.
#include <QString>
#include <QWidget>

#include "ProductUI/Models/Texts/LocalizedText.h"

class QLabel;

namespace quorvel {

class OnboardingHeadingView final : public QWidget {
 public:
  OnboardingHeadingView(const QString& symbol, LocalizedText title, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }
  const LocalizedText& title() const { return title_; }
  QLabel* titleLabel() const { return label_; }

 private:
  QString symbol_;
  LocalizedText title_;
  QLabel* label_ = nullptr;
};

}  // namespace quorvel
