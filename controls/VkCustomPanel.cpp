#include "controls/VkCustomPanel.h"

#include <qdrawutil.h>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>

#include "controls/VkErrorBox.h"

namespace tillvox {

TVkCustomPanel::TVkCustomPanel(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void TVkCustomPanel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  accelerator_.Update(this, caption_, true);
  update();
}

void TVkCustomPanel::SetAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void TVkCustomPanel::SetBevelInner(TBevelCut bevel) {
  bevelInner_ = bevel;
  update();
}

void TVkCustomPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  update();
}

void TVkCustomPanel::SetBevelWidth(int width) {
  bevelWidth_ = width;
  update();
}

void TVkCustomPanel::SetBorderWidth(int width) {
  borderWidth_ = width;
  update();
}

void TVkCustomPanel::SetColor(TGraphicsColor color) {
  ownChange_ = true;
  const auto done = qScopeGuard([this] { ownChange_ = false; });
  color_.Set(color);
}

void TVkCustomPanel::SetFont(const TVkFont& font) {
  ownChange_ = true;
  const auto done = qScopeGuard([this] { ownChange_ = false; });
  ApplyFont(this, font);
}

void TVkCustomPanel::Click() {
  if (OnClick) OnClick(this);
}

void TVkCustomPanel::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TVkCustomPanel::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TVkCustomPanel::DialogChar(QChar key) {
  if (accelerator_.Clicks(*this, key)) {
    Click();
    return true;
  }
  // Otherwise the key is left to the panel's children and their own shortcuts.
  return false;
}

bool TVkCustomPanel::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    return TAccelerator::Dispatch(e, [this](QChar key) { return DialogChar(key); });
  }
  return QWidget::event(e);
}

void TVkCustomPanel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (ownChange_) return;
  if (e->type() == QEvent::PaletteChange && ParentColor()) {
    RunGuarded([&] { ParentColorChanged(); });
  } else if (e->type() == QEvent::FontChange && ParentFont()) {
    RunGuarded([&] { ParentFontChanged(); });
  }
}

void TVkCustomPanel::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  RunGuarded([&] { MouseEnter(); });
}

void TVkCustomPanel::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  RunGuarded([&] { MouseLeave(); });
}

void TVkCustomPanel::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  click_.Press(*e);
  if (e->button() == Qt::LeftButton) e->accept();
}

void TVkCustomPanel::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  if (click_.Release(*this, *e)) RunGuarded([&] { Click(); });
}

void TVkCustomPanel::paintEvent(QPaintEvent* /*e*/) {
  QPainter painter(this);
  QRect area = rect();
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    if (cut != bvSpace) {
      qDrawShadePanel(&painter, area, palette(), cut == bvLowered, bevelWidth_, nullptr);
    }
    area.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  };
  bevel(bevelOuter_);
  area.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  bevel(bevelInner_);
  const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                           ? Qt::TextShowMnemonic
                           : Qt::TextHideMnemonic;
  style()->drawItemText(&painter, area, static_cast<int>(alignment_) | mnemonic, palette(),
                        isEnabled(), caption_, QPalette::WindowText);
}

}  // namespace tillvox
