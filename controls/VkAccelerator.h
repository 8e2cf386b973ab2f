// Accelerator keys of captions. On the desktop the forms were designed for, a
// control answers the character after "&" in its caption whatever modifier
// is held, as long as the focused control does not take typed characters.
// Here that becomes window shortcuts for the key alone and with Shift, Alt
// and Alt+Shift; edit fields claim typed characters through Qt's shortcut
// override, so they keep their letters.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QShortcutEvent;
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
  // The character of the key that fired a shortcut.
  static QChar PressedKey(const QShortcutEvent& event);

 private:
  QList<int> ids_;
  QChar key_;
};

}  // namespace tillvox
