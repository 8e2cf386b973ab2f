// Colour values, fonts and case rules shared by the controls.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "controls/VkTypes.h"
#include "support/WindowChecks.h"

namespace tillvox {
namespace {

using test::Monospaced;

TEST(Colors, WindowsValuesBecomeQtColours) {
  const QPalette desktop = QGuiApplication::palette();
  struct Case {
    TGraphicsColor value;
    const char* name;
    QColor expected;
  };
  const Case cases[] = {
      {clCream, "clCream", QColor(255, 251, 240)},
      {clBlue, "clBlue", QColor(0, 0, 255)},
      {clRed, "clRed", QColor(255, 0, 0)},
      {0x00332211, "0x00332211", QColor(0x11, 0x22, 0x33)},
      {clBtnFace, "clBtnFace", desktop.color(QPalette::Active, QPalette::Button)},
      {clWindow, "clWindow", desktop.color(QPalette::Active, QPalette::Base)},
      {clWindowText, "clWindowText", desktop.color(QPalette::Active, QPalette::WindowText)},
      {static_cast<TGraphicsColor>(0x80000011u), "clGrayText",
       desktop.color(QPalette::Disabled, QPalette::Text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColorToQColor(c.value), c.expected);
  }
  EXPECT_EQ(QColorToColor(QColor(255, 251, 240)), clCream);
  EXPECT_EQ(QColorToColor(QColor(0x11, 0x22, 0x33)), 0x00332211);
}

TEST(Fonts, WindowsFamiliesFallBackToTheirKind) {
  EXPECT_TRUE(Monospaced(WindowsFont(QStringLiteral("Courier New"))));
  QFont sans = WindowsFont(QStringLiteral("MS Sans Serif"));
  EXPECT_FALSE(Monospaced(sans));
  // At the forms' 11 pixels no wider than the original, which sets the
  // capitals in 188 pixels and the small letters in 135.
  sans.setPixelSize(11);
  const QFontMetricsF metrics(sans);
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), 188.0)
      << QFontInfo(sans).family().toStdString();
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")), 135.0)
      << QFontInfo(sans).family().toStdString();
}

TEST(CharCase, IsUnicodeAware) {
  EXPECT_EQ(ApplyCharCase(QStringLiteral("ação é"), ecUppercase), QStringLiteral("AÇÃO É"));
  EXPECT_EQ(ApplyCharCase(QStringLiteral("AÇÃO É"), ecLowerCase), QStringLiteral("ação é"));
  EXPECT_EQ(ApplyCharCase(QStringLiteral("Ação"), ecNormal), QStringLiteral("Ação"));
}

}  // namespace
}  // namespace tillvox
