// A combo box that carries its caption label beside it and paints its
// background in one colour while enabled and in another while disabled.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>

#include "controls/VkCustomComboBox.h"
#include "controls/VkLabel.h"
#include "controls/VkTypes.h"

namespace tillvox {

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
