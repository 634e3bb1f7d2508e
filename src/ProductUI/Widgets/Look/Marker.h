#pragma once
// The highlighter swipe behind search hits: its constants and the small rules its views share.
#include <QRectF>

#include <optional>

class QWidget;

namespace quorvel::Marker {

inline constexpr double overhang = 0.26;
inline constexpr double drawDuration = 0.32;
inline constexpr double endAngle = 102;
inline constexpr double endLean = 0.2125565616700221;
inline constexpr double hitWidth = 22;
inline constexpr double hitSkew = -14;
inline constexpr double hitLean = 0.2493280028431807;
inline constexpr double edgeWidth = 1.5;
inline constexpr double rimLine = 1;
inline constexpr double frameLine = 1;
inline constexpr double frameStep = 3;
inline constexpr double frameGap = 2;

// The rectangle widened by em × overhang on the left and on the right.
QRectF area(const QRectF& around, double em);

// The swipe's duration in seconds, or none when the mark is to be shown drawn at once.
std::optional<double> drawing(bool reduceMotion, bool atOnce);

// Whether marks in the widget show fully drawn with no animation: set on a widget, it holds for
// everything inside it. No view of the interface sets it.
bool drawsAtOnce(const QWidget* widget);
void setDrawsAtOnce(QWidget* widget, bool atOnce);

}  // namespace quorvel::Marker
