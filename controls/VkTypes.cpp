#include "controls/VkTypes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/Text.h"

namespace tillvox {
namespace {

using Role = QPalette::ColorRole;
using Group = QPalette::ColorGroup;

// Windows system colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30)
// and the palette entry that plays the same part on this desktop.
constexpr std::array<std::pair<Group, Role>, 31> kSystemColors{{
    {QPalette::Active, QPalette::Button},             // scroll bar
    {QPalette::Active, QPalette::Window},             // desktop
    {QPalette::Active, QPalette::Highlight},          // active caption
    {QPalette::Inactive, QPalette::Highlight},        // inactive caption
    {QPalette::Active, QPalette::Window},             // menu
    {QPalette::Active, QPalette::Base},               // window
    {QPalette::Active, QPalette::Shadow},             // window frame
    {QPalette::Active, QPalette::WindowText},         // menu text
    {QPalette::Active, QPalette::WindowText},         // window text
    {QPalette::Active, QPalette::HighlightedText},    // caption text
    {QPalette::Active, QPalette::Window},             // active border
    {QPalette::Active, QPalette::Window},             // inactive border
    {QPalette::Active, QPalette::Dark},               // application workspace
    {QPalette::Active, QPalette::Highlight},          // highlight
    {QPalette::Active, QPalette::HighlightedText},    // highlight text
    {QPalette::Active, QPalette::Button},             // button face
    {QPalette::Active, QPalette::Dark},               // button shadow
    {QPalette::Disabled, QPalette::Text},             // grey text
    {QPalette::Active, QPalette::ButtonText},         // button text
    {QPalette::Inactive, QPalette::HighlightedText},  // inactive caption text
    {QPalette::Active, QPalette::Light},              // button highlight
    {QPalette::Active, QPalette::Shadow},             // 3D dark shadow
    {QPalette::Active, QPalette::Midlight},           // 3D light
    {QPalette::Active, QPalette::ToolTipText},        // info text
    {QPalette::Active, QPalette::ToolTipBase},        // info background
    {QPalette::Active, QPalette::Window},             // (unused index)
    {QPalette::Active, QPalette::Link},               // hot-tracked item
    {QPalette::Active, QPalette::Highlight},          // active caption gradient
    {QPalette::Inactive, QPalette::Highlight},        // inactive caption gradient
    {QPalette::Active, QPalette::Highlight},          // menu highlight
    {QPalette::Active, QPalette::Window},             // menu bar
}};

}  // namespace

QColor ColorToQColor(TGraphicsColor color) {
  const auto value = static_cast<uint32_t>(color);
  if (value & 0x80000000u) {
    const uint32_t index = value & 0xFFu;
    const auto [group, role] =
        index < kSystemColors.size() ? kSystemColors[index] : kSystemColors[15];
    return QGuiApplication::palette().color(group, role);
  }
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

TGraphicsColor QColorToColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<TGraphicsColor>(static_cast<uint32_t>(rgb.red()) |
                                     (static_cast<uint32_t>(rgb.green()) << 8) |
                                     (static_cast<uint32_t>(rgb.blue()) << 16));
}

namespace {

bool Installed(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Monospaced by its real advances: some monospace fonts do not declare their
// spacing to the font database.
bool HasFixedAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('i'));
  for (const char c : {'W', 'm', '.', ' ', '0'}) {
    if (std::abs(metrics.horizontalAdvance(QLatin1Char(c)) - width) > 0.01) return false;
  }
  return width > 0;
}

QFont FixedFont(const QString& family) {
  for (const QString& name :
       {family, QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")}) {
    if (Installed(name) && HasFixedAdvances(QFont(name))) return QFont(name);
  }
  const QFont desktop(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  if (HasFixedAdvances(desktop)) return desktop;
  for (const QString& name : QFontDatabase::families()) {
    if (QFontDatabase::isFixedPitch(name) && HasFixedAdvances(QFont(name))) return QFont(name);
  }
  QFont any(family);
  any.setStyleHint(QFont::Monospace);
  return any;
}

// "MS Sans Serif" at 11 pixels (8 points, the forms' size) sets the capitals
// A to Z in 188 pixels and the small letters in 135.
constexpr int kDesignPixels = 11;
constexpr qreal kDesignCapitalsWidth = 188;
constexpr qreal kDesignSmallWidth = 135;

bool NoWiderThanTheOriginal(QFont font) {
  font.setPixelSize(kDesignPixels);
  const QFontMetricsF metrics(font);
  return metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) <=
             kDesignCapitalsWidth &&
         metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) <=
             kDesignSmallWidth;
}

QFont SansFont(const QString& family) {
  // Metric-compatible families first, then ones close to them, then the
  // desktop's sans.
  QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  for (const QString& name :
       {family, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}) {
    if (Installed(name)) {
      font = QFont(name);
      break;
    }
  }
  font.setStyleHint(QFont::SansSerif);
  // Narrowed a step at a time (hinting makes the width follow the stretch
  // only roughly); half width is the limit of what stays readable.
  for (int stretch = 100; stretch > 50 && !NoWiderThanTheOriginal(font);) {
    font.setStretch(--stretch);
  }
  return font;
}

}  // namespace

QFont WindowsFont(const QString& family) {
  if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) {
    return FixedFont(family);
  }
  if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return SansFont(family);
  }
  return QFont(family);
}

TVkFont FontOf(const QWidget* widget) {
  return {widget->font(), QColorToColor(widget->palette().color(QPalette::WindowText))};
}

void ApplyFont(QWidget* widget, const TVkFont& font) {
  QFont own = font.Font;
  // Every attribute counts as set, so the widget keeps this font when its
  // parent's font changes.
  own.setResolveMask(QFont::AllPropertiesResolved);
  widget->setFont(own);
  QPalette palette = widget->palette();
  const QColor color = ColorToQColor(font.Color);
  // Disabled text keeps the desktop's grey.
  palette.setColor(QPalette::Active, QPalette::WindowText, color);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
  widget->setPalette(palette);
}

bool ParentFont(const QWidget* widget) { return !widget->testAttribute(Qt::WA_SetFont); }

void SetParentFont(QWidget* widget, bool parentFont) {
  if (parentFont == ParentFont(widget)) return;
  if (parentFont) {
    widget->setFont(QFont());
  } else {
    QFont own = widget->font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    widget->setFont(own);
  }
}

QString ApplyCharCase(const QString& text, TEditCharCase charCase) {
  switch (charCase) {
    case ecUppercase:
      return QString::fromStdString(Utf8UpperCase(text.toStdString()));
    case ecLowerCase:
      return QString::fromStdString(Utf8LowerCase(text.toStdString()));
    case ecNormal:
      break;
  }
  return text;
}

TControlColor::TControlColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles)
    : widget_(widget), roles_(roles) {}

TGraphicsColor TControlColor::Value() const {
  if (parentColor_) return QColorToColor(widget_->palette().color(roles_.front()));
  return color_;
}

void TControlColor::Set(TGraphicsColor color) {
  color_ = color;
  parentColor_ = false;
  QPalette palette = widget_->palette();
  const QColor qcolor = ColorToQColor(color);
  for (const QPalette::ColorRole role : roles_) palette.setColor(role, qcolor);
  widget_->setPalette(palette);
}

}  // namespace tillvox
