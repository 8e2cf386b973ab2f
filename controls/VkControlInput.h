// How a control is clicked: with the mouse, or through the accelerator key
// of its caption.
//
// On the desktop the forms were designed for, a
// control answers the character after "&" in its caption whatever modifier
// is held, as long as the focused control does not take typed characters.
// Here that becomes window shortcuts for the key alone and with Shift, Alt
// and Alt+Shift; edit fields claim typed characters through Qt's shortcut
// override, so they keep their letters.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <functional>

class QEvent;
class QMouseEvent;
class QWidget;

namespace tillvox {

class TAccelerator {
 public:
  // Registers the accelerator of the caption for the widget, replacing the
  // previous one. withAlt is false when the widget already grabs Alt+key
  // itself (a label with a buddy does).
  void Update(QWidget* widget, const QString& caption, bool withAlt);
  // The accelerator character in upper case, or a null character.
  QChar Key() const { return key_; }
  // Whether a character is the accelerator, without regard to case.
  bool Matches(QChar pressed) const;
  // Whether the accelerator clicks the widget: it is enabled and visible and
  // the character is the accelerator; modifiers are not looked at.
  bool Clicks(const QWidget& widget, QChar pressed) const;
  // For a shortcut event, calls dialogChar with the character of the key
  // (a failure goes to the program's handler) and answers whether it handled
  // the key; any other event is not handled.
  static bool Dispatch(QEvent* e, const std::function<bool(QChar key)>& dialogChar);

 private:
  QList<int> ids_;
  QChar key_;
};

// A click as the desktop counts it: the left button pressed over the
// control and released over it.
class TClickTracker {
 public:
  void Press(const QMouseEvent& e);
  // True when this release completes a click on the widget.
  bool Release(const QWidget& widget, const QMouseEvent& e);

 private:
  bool pressed_ = false;
};

}  // namespace tillvox
