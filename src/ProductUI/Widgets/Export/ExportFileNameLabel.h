#pragma once
// The exported file's name as it stands (never read as markup), centred on at most two lines of at
// most 520 points; a longer name loses its middle, so that its start and its extension stay. Screen
// readers get the whole name.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quorvel {

class ExportFileNameLabel final : public QWidget {
 public:
  explicit ExportFileNameLabel(QWidget* parent = nullptr);

  void setName(const QString& name);
  const QString& name() const { return name_; }
  // The lines painted at the current width.
  const QStringList& lines() const { return lines_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  static constexpr int widest = 520;
  static constexpr int mostLines = 2;

  // The name broken into at most `mostLines` lines of `width`, its middle cut out when it does not fit.
  static QStringList fitted(const QString& name, const QFont& font, double width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refit();

  QString name_;
  QStringList lines_;
};

}  // namespace quorvel
