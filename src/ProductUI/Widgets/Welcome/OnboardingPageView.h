#pragma once
// A welcome page: a stack of views, top to bottom, at its leading edge.
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace quorvel {

class OnboardingPageView : public QWidget {
 public:
  // What the page shows, top to bottom.
  const std::vector<QWidget*>& items() const { return items_; }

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

 private:
  void addItem(QWidget* view, int spaceAbove);

  QVBoxLayout* stack_ = nullptr;
  std::vector<QWidget*> items_;
};

}  // namespace quorvel
