#include "controls/VkAccelerator.h"

#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>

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

QChar TAccelerator::PressedKey(const QShortcutEvent& event) {
  const QKeySequence& sequence = event.key();
  if (sequence.isEmpty()) return QChar();
  return QChar(static_cast<char16_t>(sequence[0].key()));
}

}  // namespace tillvox
