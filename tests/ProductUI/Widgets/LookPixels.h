#pragma once
// Pixel checks for painted look pieces: colours compared per channel with a small tolerance for
// rounding, a colour laid over another as painting does, how much of a picture is in a colour, and
// how far two colours stand apart to the eye.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel::testing {

inline QColor over(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF();
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

inline ::testing::AssertionResult sameColor(const QColor& actual, const QColor& expected, int tolerance = 2) {
  const bool same = std::abs(actual.red() - expected.red()) <= tolerance &&
                    std::abs(actual.green() - expected.green()) <= tolerance &&
                    std::abs(actual.blue() - expected.blue()) <= tolerance;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

inline QImage canvas(QSize size, const QColor& color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// The share of the picture's opaque pixels in `color`, 0 to 1.
inline double shareOf(const QImage& picture, const QColor& color, int tolerance = 2) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const auto near = [tolerance](int channel, int wanted) { return std::abs(channel - wanted) <= tolerance; };
  qsizetype opaque = 0;
  qsizetype matching = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 255) continue;
      ++opaque;
      if (near(qRed(line[x]), color.red()) && near(qGreen(line[x]), color.green()) &&
          near(qBlue(line[x]), color.blue())) {
        ++matching;
      }
    }
  }
  return opaque == 0 ? 0 : static_cast<double>(matching) / static_cast<double>(opaque);
}

// The luminance the eye perceives of an sRGB colour, 0 for black to 1 for white, as the Web Content
// Accessibility Guidelines define it.
inline double relativeLuminance(const QColor& color) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The guidelines' contrast ratio, from 1 (the same luminance) to 21 (black on white); text wants 4.5,
// the parts of a control that show its state 3.
inline double contrastRatio(const QColor& one, const QColor& other) {
  const double a = relativeLuminance(one);
  const double b = relativeLuminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A whole window in one appearance: its background shows, and no more of it has the other appearance's
// lightness than text and symbols could cover.
inline ::testing::AssertionResult drawnIn(const QImage& window, const QColor& background) {
  const bool dark = background.lightnessF() < 0.5;
  const QImage image = window.convertToFormat(QImage::Format_RGB32);
  qsizetype otherLightness = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int r = qRed(line[x]);
      const int g = qGreen(line[x]);
      const int b = qBlue(line[x]);
      // Lightness as hue, saturation and lightness measure it: halfway between the strongest and the
      // weakest channel.
      const bool isDark = std::max({r, g, b}) + std::min({r, g, b}) < 255;
      if (isDark != dark) ++otherLightness;
    }
  }
  const double own = shareOf(image, background, 1);
  const double other = static_cast<double>(otherLightness) / static_cast<double>(image.width() * image.height());
  if (own > 0.2 && other < 0.1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << own * 100 << "% in " << background.name().toStdString() << ", " << other * 100
                                       << "% " << (dark ? "light" : "dark");
}

}  // namespace quorvel::testing
