// A label that can be clicked through its accelerator, and the routines that
// keep a label beside the control it names.
#pragma once

#include <QLabel>
#include <cstdint>

#include "controls/VkControlInput.h"
#include "controls/VkTypes.h"

namespace tillvox {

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

// Moves the label beside the control. Does nothing when either is absent.
void PlaceLabel(const QWidget* control, TVkLabel* label, TVkPosition position, uint8_t space);
// Shows the label with the control and on its parent, or hides it and takes
// it off any parent; the owner places it afterwards. Does nothing without a label.
void UpdateLabel(const QWidget* control, TVkLabel* label, bool labelVisible);
// A width above 0 fixes the label's width; 0 or less lets it size itself.
// Returns whether there was a label.
bool ApplyLabelWidth(TVkLabel* label, int32_t width);

}  // namespace tillvox
