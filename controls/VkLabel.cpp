#include "controls/VkLabel.h"

#include <QMouseEvent>

#include "controls/VkErrorBox.h"

namespace tillvox {

TVkLabel::TVkLabel(QWidget* parent) : QLabel(parent) { SetAutoSize(true); }

void TVkLabel::SetCaption(const QString& caption) {
  setText(caption);
  UpdateAccelerator();
  if (autoSize_) resize(sizeHint());
}

void TVkLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) resize(sizeHint());
}

void TVkLabel::SetFocusControl(QWidget* control) {
  setBuddy(control);
  UpdateAccelerator();
}

void TVkLabel::UpdateAccelerator() {
  // With a buddy QLabel shows the accelerator underlined and grabs Alt+key itself.
  accelerator_.Update(this, text(), buddy() == nullptr);
}

void TVkLabel::Click() {
  if (OnClick) OnClick(this);
}

bool TVkLabel::DialogChar(QChar key) {
  if (accelerator_.Clicks(*this, key)) {
    Click();
    return true;
  }
  if (QWidget* control = buddy(); control && accelerator_.Matches(key)) {
    control->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return false;
}

bool TVkLabel::event(QEvent* e) {
  // Every shortcut a label receives is its accelerator (QLabel's own Alt+key
  // included), so all of them go through DialogChar.
  if (e->type() == QEvent::Shortcut) {
    return TAccelerator::Dispatch(e, [this](QChar key) { return DialogChar(key); });
  }
  return QLabel::event(e);
}

void TVkLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    if (autoSize_) resize(sizeHint());
    if (OnFontChanged) RunGuarded([&] { OnFontChanged(this); });
  }
}

void TVkLabel::mousePressEvent(QMouseEvent* e) {
  QLabel::mousePressEvent(e);
  click_.Press(*e);
  // Taken, so that the release comes here too.
  if (e->button() == Qt::LeftButton) e->accept();
}

void TVkLabel::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (click_.Release(*this, *e)) RunGuarded([&] { Click(); });
}

// ----------------------------------------------------------- label routines

void PlaceLabel(const QWidget* control, TVkLabel* label, TVkPosition position, uint8_t space) {
  if (!control || !label) return;
  if (label->AutoSize()) {
    // Re-measure from the current caption and font before reading the size.
    label->SetAutoSize(false);
    label->SetAutoSize(true);
  }
  const int l = control->x(), t = control->y(), w = control->width(), h = control->height();
  const int lw = label->width(), lh = label->height(), s = space;
  // Integer division truncates toward zero, as the layouts were designed with.
  int left = l;
  switch (position) {
    case poLeftTop:
    case poLeftCenter:
    case poLeftBottom:
      left = l - s - lw;
      break;
    case poRightTop:
    case poRightCenter:
    case poRightBottom:
      left = l + w + s;
      break;
    case poTopLeft:
    case poBottomLeft:
      left = l;
      break;
    case poTopCenter:
    case poBottomCenter:
      left = l + (w - lw) / 2;
      break;
    case poTopRight:
    case poBottomRight:
      left = l + w - lw;
      break;
  }
  label->move(left, label->y());
  int top = t;
  switch (position) {
    case poTopLeft:
    case poTopCenter:
    case poTopRight:
      top = t - s - lh;
      break;
    case poLeftTop:
    case poRightTop:
      top = t;
      break;
    case poLeftCenter:
    case poRightCenter:
      top = t + (h - lh) / 2;
      break;
    case poLeftBottom:
    case poRightBottom:
      top = t + h - lh;
      break;
    case poBottomLeft:
    case poBottomCenter:
    case poBottomRight:
      top = t + h + s;
      break;
  }
  label->move(label->x(), top);
}

void UpdateLabel(const QWidget* control, TVkLabel* label, bool labelVisible) {
  if (!label) return;
  const bool visible = !control->isHidden() && labelVisible;
  QWidget* parent = visible ? control->parentWidget() : nullptr;
  if (!visible) label->hide();
  // Qt hides a widget it moves to another parent, so the label is shown
  // after it has its parent; without a parent it is not on screen at all.
  if (label->parentWidget() != parent) label->setParent(parent);
  if (visible && parent) label->show();
}

bool ApplyLabelWidth(TVkLabel* label, int32_t width) {
  if (!label) return false;
  if (width > 0) {
    label->SetAutoSize(false);
    label->resize(width, label->height());
  } else {
    label->SetAutoSize(true);
  }
  return true;
}

}  // namespace tillvox
