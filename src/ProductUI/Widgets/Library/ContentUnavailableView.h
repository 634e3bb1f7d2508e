#pragma once
// The centred presentation of a view that has no content to show: a large symbol over a title, a
// message under it and at most one button. Texts are plain; the symbol is decoration only. The
// compact form leaves the symbol out and takes only the height it needs.
#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

class QPushButton;

namespace quorvel {

class ContentUnavailableView final : public QWidget {
 public:
  struct Content {
    QString symbol;
    QString title;
    QString message;
    // The message as assistive technologies read it; the message itself when empty.
    QString spokenMessage;
    std::optional<QString> button;
  };

  ContentUnavailableView(Content content, bool isRoomy, std::function<void()> onButton, QWidget* parent = nullptr);

  const Content& content() const { return content_; }
  QPushButton* button() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Content content_;
  bool isRoomy_;
  QPushButton* button_ = nullptr;
};

}  // namespace quorvel
