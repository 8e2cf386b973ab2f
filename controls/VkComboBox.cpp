#include "controls/VkComboBox.h"

#include <QEvent>

namespace tillvox {

TVkComboBox::TVkComboBox(QWidget* parent) : TVkCustomComboBox(parent) {
  label_ = new TVkLabel(parentWidget());
  label_->SetFocusControl(this);
  label_->SetAutoSize(true);
  label_->resize(0, label_->height());
  label_->OnFontChanged = [this](QObject*) { PlaceLabel(); };
  UpdateColor();
  UpdateLabel();
  PlaceLabel();
}

TVkComboBox::~TVkComboBox() {
  destroying_ = true;
  delete label_.data();
}

void TVkComboBox::AddItem(const QString& item, TItemObject object) {
  TVkCustomComboBox::AddItem(ApplyCharCase(item, CharCase()), object);
}

TItemObject TVkComboBox::SelectedObject() const {
  if (currentIndex() < 0) return 0;
  return static_cast<TItemObject>(currentData().toLongLong());
}

void TVkComboBox::SetParent(QWidget* parent) {
  const bool shown = !isHidden();
  setParent(parent);
  if (shown && parent) show();
}

void TVkComboBox::SetDisabledColor(TGraphicsColor color) {
  if (color == disabledColor_) return;
  disabledColor_ = color;
  UpdateColor();
}

void TVkComboBox::SetEnabledColor(TGraphicsColor color) {
  if (color == enabledColor_) return;
  enabledColor_ = color;
  UpdateColor();
}

QString TVkComboBox::LabelCaption() const { return label_ ? label_->Caption() : QString(); }

void TVkComboBox::SetLabelCaption(const QString& caption) {
  if (!label_ || label_->Caption() == caption) return;
  label_->SetCaption(caption);
  PlaceLabel();
}

TVkFont TVkComboBox::LabelFont() const { return label_ ? FontOf(label_) : TVkFont{}; }

void TVkComboBox::SetLabelFont(const TVkFont& font) {
  // Placed again through the label's font-change notification.
  if (label_) ApplyFont(label_, font);
}

void TVkComboBox::SetLabelVisible(bool visible) {
  if (visible == labelVisible_) return;
  labelVisible_ = visible;
  UpdateLabel();
}

bool TVkComboBox::LabelParentFont() const { return label_ && ParentFont(label_); }

void TVkComboBox::SetLabelParentFont(bool parentFont) {
  if (label_) SetParentFont(label_, parentFont);
}

void TVkComboBox::SetLabelPos(TVkPosition position) {
  if (position == labelPos_) return;
  labelPos_ = position;
  PlaceLabel();
}

void TVkComboBox::SetLabelSpace(uint8_t space) {
  if (space == labelSpace_) return;
  labelSpace_ = space;
  PlaceLabel();
}

int32_t TVkComboBox::LabelWidth() const {
  if (!label_ || label_->AutoSize()) return 0;
  return label_->width();
}

void TVkComboBox::SetLabelWidth(int32_t width) {
  if (ApplyLabelWidth(label_, width)) PlaceLabel();
}

void TVkComboBox::UpdateColor() { SetColor(isEnabled() ? enabledColor_ : disabledColor_); }

void TVkComboBox::UpdateLabel() {
  tillvox::UpdateLabel(this, label_, labelVisible_);
  PlaceLabel();
}

void TVkComboBox::PlaceLabel() { tillvox::PlaceLabel(this, label_, labelPos_, labelSpace_); }

bool TVkComboBox::event(QEvent* e) {
  const bool result = TVkCustomComboBox::event(e);
  switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
      UpdateLabel();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (!destroying_) PlaceLabel();
      break;
    default:
      break;
  }
  return result;
}

void TVkComboBox::changeEvent(QEvent* e) {
  TVkCustomComboBox::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) UpdateColor();
}

}  // namespace tillvox
