#pragma once
// A welcome page: a stack of views, top to bottom, at its leading edge.
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace quorvel {

class OnboardingPageView : public QWidget {
 public:
  // What the page shows, top to bottom.
  const std::vector<QWidget*>& items() const { return items_; }

  // Takes the keyboard when the page is built anew under its focused button and has no button in its
  // place.
  void setKeyboardFallback(std::function<void()> fallback) { keyboardFallback_ = std::move(fallback); }

 protected:
  OnboardingPageView(int spacing, QWidget* parent);

  // Texts take the whole width, so that they wrap; buttons keep their own.
  template <class View>
  View* add(View* view, int spaceAbove = 0) {
    addItem(view, spaceAbove);
    return view;
  }
  // Takes every view away, for a page that shows new values.
  void clear();
  void giveKeyboardToFallback() const;

 private:
  void addItem(QWidget* view, int spaceAbove);

  QVBoxLayout* stack_ = nullptr;
  std::vector<QWidget*> items_;
  std::function<void()> keyboardFallback_;
};

}  // namespace quorvel
