// Checks on real windows and fonts that the controls' and the program's
// tests share (Qt).
#pragma once

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>

namespace tillvox::test {

// Monospaced by the real advances of narrow, wide and blank characters (the
// font database's spacing flag is missing from some monospace fonts).
inline bool Monospaced(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii"));
  return width > 0 && metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) == width &&
         metrics.horizontalAdvance(QStringLiteral("          ")) == width;
}

// The window with its frame (title bar and borders) in the middle of the
// work area of its screen.
inline void ExpectFrameCentred(const QWidget* window) {
  const QRect area = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  EXPECT_EQ(frame.topLeft(), QPoint(area.x() + (area.width() - frame.width()) / 2,
                                    area.y() + (area.height() - frame.height()) / 2))
      << "centred with its frame on the work area";
}

}  // namespace tillvox::test
