#include "controls/VkStdCtrls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "controls/VkErrorBox.h"

namespace tillvox {
namespace {

// Forces the case rule on the text of an edit field as it is typed.
class TCaseValidator : public QValidator {
 public:
  TCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
  State validate(QString& input, int& pos) const override {
    input = ApplyCharCase(input, case_);
    pos = std::min(pos, static_cast<int>(input.size()));
    return Acceptable;
  }

 private:
  TEditCharCase case_;
};

bool IsDialogKey(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
         key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

// ------------------------------------------------------------------ TVkLabel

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

// --------------------------------------------------------- TVkCustomComboBox

TVkCustomComboBox::TVkCustomComboBox(QWidget* parent) : QComboBox(parent) { ApplyEditRules(); }

void TVkCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  ApplyEditRules();
}

void TVkCustomComboBox::SetCharCase(TEditCharCase charCase) {
  if (charCase == charCase_) return;
  charCase_ = charCase;
  ApplyEditRules();
}

void TVkCustomComboBox::ApplyEditRules() {
  setEditable(style_ != csDropDownList);
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  // Typed text never becomes an item on its own.
  setInsertPolicy(QComboBox::NoInsert);
  delete edit->validator();
  if (charCase_ != ecNormal) {
    edit->setValidator(new TCaseValidator(charCase_, edit));
    edit->setText(ApplyCharCase(edit->text(), charCase_));
  } else {
    edit->setValidator(nullptr);
  }
}

void TVkCustomComboBox::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (!sorted_ || count() < 2) return;
  struct Item {
    QString text;
    QVariant object;
    bool current;
  };
  std::vector<Item> items;
  for (int i = 0; i < count(); ++i)
    items.push_back({itemText(i), itemData(i), i == currentIndex()});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
  });
  const QSignalBlocker blocker(this);
  clear();
  for (const Item& item : items) addItem(item.text, item.object);
  for (int i = 0; i < count(); ++i) {
    if (items[static_cast<size_t>(i)].current) setCurrentIndex(i);
  }
}

void TVkCustomComboBox::AddItem(const QString& item, TItemObject object) {
  const QVariant value = QVariant::fromValue<qlonglong>(object);
  if (!sorted_) {
    addItem(item, value);
    return;
  }
  int index = 0;
  while (index < count() && itemText(index).compare(item, Qt::CaseInsensitive) <= 0) ++index;
  insertItem(index, item, value);
}

bool TVkCustomComboBox::SkipsOwnKeyHandling(const QKeyEvent& e) const {
  return style_ == csSimple && IsDialogKey(e.key());
}

int TVkCustomComboBox::DoKeyDown(const QKeyEvent& e) {
  int key = e.key();
  if (OnKeyDown) OnKeyDown(this, key, e.modifiers());
  return key;
}

bool TVkCustomComboBox::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Typed characters belong to the combo box (searching its list, or its
    // edit field), not to accelerators of other controls.
    auto* ke = static_cast<QKeyEvent*>(e);
    const QString text = ke->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      ke->accept();
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Tab never reaches keyPressEvent: QWidget moves the focus first. In the
    // simple style OnKeyDown sees it before the focus moves.
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && SkipsOwnKeyHandling(*ke) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      int key = 0;
      RunGuarded([&] { key = DoKeyDown(*ke); });
      if (key != 0) {
        focusNextPrevChild(ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
      }
      return true;
    }
  }
  return QComboBox::event(e);
}

void TVkCustomComboBox::keyPressEvent(QKeyEvent* e) {
  int key = 0;
  RunGuarded([&] { key = DoKeyDown(*e); });
  if (SkipsOwnKeyHandling(*e)) {
    // Left as it was, the key goes on to the window.
    e->setAccepted(key == 0);
    return;
  }
  if (key == 0) {
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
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

// --------------------------------------------------------------- TVkComboBox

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
