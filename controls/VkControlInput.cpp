#include "controls/VkControlInput.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWidget>

#include "controls/VkErrorBox.h"

namespace tillvox {

void TAccelerator::Update(QWidget* widget, const QString& caption, bool withAlt) {
  for (const int id : std::as_const(ids_)) widget->releaseShortcut(id);
  ids_.clear();
  key_ = QChar();
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
  if (mnemonic.isEmpty()) return;
  const Qt::Key key = mnemonic[0].key();
  key_ = QChar(static_cast<char16_t>(key)).toUpper();
  ids_ << widget->grabShortcut(QKeySequence(QKeyCombination(Qt::NoModifier, key)))
       << widget->grabShortcut(QKeySequence(QKeyCombination(Qt::ShiftModifier, key)))
       << widget->grabShortcut(
              QKeySequence(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, key)));
  if (withAlt) ids_ << widget->grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, key)));
}

bool TAccelerator::Matches(QChar pressed) const {
  return !key_.isNull() && pressed.toUpper() == key_;
}

bool TAccelerator::Clicks(const QWidget& widget, QChar pressed) const {
  return widget.isEnabled() && widget.isVisible() && Matches(pressed);
}

bool TAccelerator::Dispatch(QEvent* e, const std::function<bool(QChar key)>& dialogChar) {
  if (e->type() != QEvent::Shortcut) return false;
  const QKeySequence& sequence = static_cast<QShortcutEvent*>(e)->key();
  const QChar key = sequence.isEmpty() ? QChar() : QChar(static_cast<char16_t>(sequence[0].key()));
  bool handled = false;
  RunGuarded([&] { handled = dialogChar(key); });
  return handled;
}

void TClickTracker::Press(const QMouseEvent& e) {
  if (e.button() == Qt::LeftButton) pressed_ = true;
}

bool TClickTracker::Release(const QWidget& widget, const QMouseEvent& e) {
  if (e.button() != Qt::LeftButton || !pressed_) return false;
  pressed_ = false;
  return widget.rect().contains(e.position().toPoint());
}

}  // namespace tillvox
