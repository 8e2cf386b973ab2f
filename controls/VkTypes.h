// Types shared by the controls: event handlers, label positions, Windows
// colour values and fonts that carry a colour. Colour values keep the Windows
// layout of the stored forms (0x00BBGGRR, or a system colour with the top bit
// set) and are turned into Qt colours here and nowhere else.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QObject;
class QWidget;

namespace tillvox {

// A notification; the sender is the control that raises it.
using TNotifyEvent = std::function<void(QObject* sender)>;
// A key-down handler: the key (a Qt::Key code; setting it to 0 swallows the
// key) and the modifiers held.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

// Where a control's label stands: the side first, then the alignment along it.
enum TVkPosition : uint8_t {
  poLeftTop,
  poLeftCenter,
  poLeftBottom,
  poRightTop,
  poRightCenter,
  poRightBottom,
  poTopLeft,
  poTopCenter,
  poTopRight,
  poBottomLeft,
  poBottomCenter,
  poBottomRight,
};

// Character-case rule of an edit field.
enum TEditCharCase : uint8_t { ecNormal, ecUppercase, ecLowerCase };

// A 32-bit Windows colour: 0x00BBGGRR, or a system colour (top bit set, its
// index in the low byte) that follows the desktop's palette.
using TGraphicsColor = int32_t;

inline constexpr TGraphicsColor clBlack = 0x000000;
inline constexpr TGraphicsColor clRed = 0x0000FF;
inline constexpr TGraphicsColor clBlue = 0xFF0000;
inline constexpr TGraphicsColor clWhite = 0xFFFFFF;
inline constexpr TGraphicsColor clCream = 0xF0FBFF;
inline constexpr TGraphicsColor clWindow = static_cast<TGraphicsColor>(0x80000005u);
inline constexpr TGraphicsColor clWindowText = static_cast<TGraphicsColor>(0x80000008u);
inline constexpr TGraphicsColor clBtnFace = static_cast<TGraphicsColor>(0x8000000Fu);

// The Qt colour of a Windows colour value; system colours are read from the
// application's current palette.
QColor ColorToQColor(TGraphicsColor color);
// The RGB Windows colour value of a Qt colour (alpha is dropped).
TGraphicsColor QColorToColor(const QColor& color);

// A font as the stored forms know it: typeface, size and style plus a colour.
struct TVkFont {
  QFont Font;
  TGraphicsColor Color = clWindowText;

  bool operator==(const TVkFont& other) const { return Font == other.Font && Color == other.Color; }
};

// A font of the given family, chosen through the font database. Where
// "Courier New" is missing: a metric-compatible monospace, else the desktop's
// fixed font, else any installed monospace (checked by its real advances).
// Where "MS Sans Serif" is missing: a metric-compatible sans where installed,
// else the desktop's sans, narrowed so that its letters are no wider on
// average than the original's, which the forms' layout was designed with.
QFont WindowsFont(const QString& family);

// The widget's font with the colour of its text.
TVkFont FontOf(const QWidget* widget);
// Gives the widget its own font and text colour (it stops following its parent's font).
void ApplyFont(QWidget* widget, const TVkFont& font);
// Whether the widget follows its parent's font.
bool ParentFont(const QWidget* widget);
void SetParentFont(QWidget* widget, bool parentFont);

// Text in the given case. The Unicode-aware mapping of the run-time layer,
// so "ção" becomes "ÇÃO".
QString ApplyCharCase(const QString& text, TEditCharCase charCase);

// The background colour of a control: a Windows colour value painted into
// the palette roles the control draws its background with. Until a colour is
// set the control follows its parent's palette.
class TControlColor {
 public:
  TControlColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles);

  TGraphicsColor Value() const;
  // Stores the colour and stops following the parent.
  void Set(TGraphicsColor color);
  bool ParentColor() const { return parentColor_; }

 private:
  QWidget* widget_;
  std::vector<QPalette::ColorRole> roles_;
  TGraphicsColor color_ = clWindow;
  bool parentColor_ = true;
};

}  // namespace tillvox
