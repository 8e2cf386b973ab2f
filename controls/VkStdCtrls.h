// Standard controls: a label that can be clicked through its accelerator and
// a combo box that carries such a label beside it and paints its background
// in one colour while enabled and in another while disabled.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "controls/VkControlInput.h"
#include "controls/VkTypes.h"

namespace tillvox {

// A notification; the sender is the control that raises it.
using TNotifyEvent = std::function<void(QObject* sender)>;
// A key-down handler: the key (a Qt::Key code; setting it to 0 swallows the
// key) and the modifiers held.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

enum TComboBoxStyle : uint8_t {
  csDropDown,      // edit field with a drop-down list
  csSimple,        // edit field; Qt has no always-open list, so it drops down as well
  csDropDownList,  // drop-down list without free text
};

// The object associated with a combo-box item: a small integer, 0 for none.
using TItemObject = std::intptr_t;

class TVkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TVkLabel(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
  // While on, the label keeps the size of its caption in its font.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // The control the label stands for (its buddy).
  QWidget* FocusControl() const { return buddy(); }
  void SetFocusControl(QWidget* control);

  // Raises OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

 protected:
  // The accelerator of the caption was pressed (with any modifier): an
  // enabled, visible label clicks itself; otherwise the focus control gets
  // the focus, as a plain label does.
  virtual bool DialogChar(QChar key);

  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  friend class TVkComboBox;
  void UpdateAccelerator();

  // Raised after the font changed; only the labelled combo box binds it.
  TNotifyEvent OnFontChanged;
  TAccelerator accelerator_;
  bool autoSize_ = true;
  TClickTracker click_;
};

class TVkCustomComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVkCustomComboBox(QWidget* parent = nullptr);

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  // Case rule of the edit field: converts its text and what is typed later.
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  // Keeps the items in alphabetical order without regard to letter case.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // Background colour (a Windows colour value); setting it stops following the parent's.
  TGraphicsColor Color() const { return color_.Value(); }
  void SetColor(TGraphicsColor color) { color_.Set(color); }
  bool ParentColor() const { return color_.ParentColor(); }

  // Appends the item with its object, or inserts it at its place when Sorted.
  virtual void AddItem(const QString& item, TItemObject object);

  TKeyEvent OnKeyDown;

 protected:
  // Key handling: OnKeyDown, then the combo box's own processing. In the
  // simple style Tab, Enter and Escape skip the combo box's processing: only
  // OnKeyDown sees them, and the key goes on to the window (focus change,
  // default and cancel buttons).
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ApplyEditRules();
  bool SkipsOwnKeyHandling(const QKeyEvent& e) const;
  // Calls OnKeyDown; returns the key as the handler left it.
  int DoKeyDown(const QKeyEvent& e);

  TControlColor color_{this, {QPalette::Base, QPalette::Button}};
  TComboBoxStyle style_ = csDropDown;
  TEditCharCase charCase_ = ecNormal;
  bool sorted_ = false;
};

// Moves the label beside the control. Does nothing when either is absent.
void PlaceLabel(const QWidget* control, TVkLabel* label, TVkPosition position, uint8_t space);
// Shows the label with the control and on its parent, or hides it and takes
// it off any parent; the owner places it afterwards. Does nothing without a label.
void UpdateLabel(const QWidget* control, TVkLabel* label, bool labelVisible);
// A width above 0 fixes the label's width; 0 or less lets it size itself.
// Returns whether there was a label.
bool ApplyLabelWidth(TVkLabel* label, int32_t width);

// A combo box with its caption label standing beside it on the same parent.
//
// Qt events that stand for the desktop's notifications:
//   visibility of the combo box   ShowToParent / HideToParent (its own flag,
//                                 not the showing of its window)
//   enabled state                 EnabledChange
//   position or size              Move / Resize
//   parent                        ParentChange
//   font of the label             FontChange on the label
class TVkComboBox : public TVkCustomComboBox {
  Q_OBJECT

 public:
  explicit TVkComboBox(QWidget* parent = nullptr);
  ~TVkComboBox() override;

  // Adds the item in the combo box's case (Unicode-aware).
  void AddItem(const QString& item, TItemObject object) override;
  // The object of the selected item; 0 when nothing is selected.
  TItemObject SelectedObject() const;
  // Moves the combo box to another container, keeping it shown if it was.
  void SetParent(QWidget* parent);

  TGraphicsColor DisabledColor() const { return disabledColor_; }
  void SetDisabledColor(TGraphicsColor color);
  TGraphicsColor EnabledColor() const { return enabledColor_; }
  void SetEnabledColor(TGraphicsColor color);
  QString LabelCaption() const;
  void SetLabelCaption(const QString& caption);
  TVkFont LabelFont() const;
  void SetLabelFont(const TVkFont& font);
  bool LabelVisible() const { return labelVisible_; }
  void SetLabelVisible(bool visible);
  bool LabelParentFont() const;
  void SetLabelParentFont(bool parentFont);
  TVkPosition LabelPos() const { return labelPos_; }
  void SetLabelPos(TVkPosition position);
  uint8_t LabelSpace() const { return labelSpace_; }
  void SetLabelSpace(uint8_t space);
  int32_t LabelWidth() const;
  void SetLabelWidth(int32_t width);

  // The label itself, to look at; it is changed only through the Label properties.
  const TVkLabel* LabelControl() const { return label_; }

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void UpdateColor();
  void UpdateLabel();
  void PlaceLabel();

  QPointer<TVkLabel> label_;
  TGraphicsColor disabledColor_ = clBtnFace;
  TGraphicsColor enabledColor_ = clWindow;
  TVkPosition labelPos_ = poLeftCenter;
  uint8_t labelSpace_ = 2;
  bool labelVisible_ = true;
  bool destroying_ = false;
};

}  // namespace tillvox
