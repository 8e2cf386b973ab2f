#include "controls/VkLinkPanel.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace tillvox {

namespace {

TVkLinkPanel::TUrlOpener DefaultOpener() {
  return [](const QString& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); };
}

TVkLinkPanel::TUrlOpener& UrlOpener() {
  static TVkLinkPanel::TUrlOpener opener = DefaultOpener();
  return opener;
}

}  // namespace

TVkLinkPanel::TVkLinkPanel(QWidget* parent) : TVkCustomPanel(parent) {
  setCursor(Qt::PointingHandCursor);
  normalFont_ = Font();
  hotFont_ = Font();
  hotFont_.Color = clBlue;
  hotFont_.Font.setUnderline(true);
}

TVkLinkPanel::TUrlOpener TVkLinkPanel::SetUrlOpener(TUrlOpener opener) {
  return std::exchange(UrlOpener(), opener ? std::move(opener) : DefaultOpener());
}

void TVkLinkPanel::SetNormalColor(TGraphicsColor color) {
  if (color == normalColor_) return;
  normalColor_ = color;
  UpdateAppearance();
}

void TVkLinkPanel::SetHotColor(TGraphicsColor color) {
  if (color == hotColor_) return;
  hotColor_ = color;
  UpdateAppearance();
}

void TVkLinkPanel::SetNormalFont(const TVkFont& font) {
  if (!(font == normalFont_)) {
    normalFont_ = font;
    UpdateAppearance();
  }
  SetParentFont(this, false);
}

void TVkLinkPanel::SetHotFont(const TVkFont& font) {
  if (font == hotFont_) return;
  hotFont_ = font;
  UpdateAppearance();
}

void TVkLinkPanel::Click() {
  TVkCustomPanel::Click();
  if (!url_.isEmpty()) UrlOpener()(url_);
}

void TVkLinkPanel::MouseEnter() {
  TVkCustomPanel::MouseEnter();
  hot_ = true;
  UpdateAppearance();
}

void TVkLinkPanel::MouseLeave() {
  TVkCustomPanel::MouseLeave();
  hot_ = false;
  UpdateAppearance();
}

void TVkLinkPanel::ParentColorChanged() { normalColor_ = Color(); }

void TVkLinkPanel::ParentFontChanged() { normalFont_ = Font(); }

void TVkLinkPanel::UpdateAppearance() {
  // Font first, then colour.
  SetFont(hot_ ? hotFont_ : normalFont_);
  SetColor(hot_ ? hotColor_ : normalColor_);
}

}  // namespace tillvox
