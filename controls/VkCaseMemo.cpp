#include "controls/VkCaseMemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

namespace tillvox {

TVkCaseMemo::TVkCaseMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab moves the focus on, as in the desktop's memo.
  setTabChangesFocus(true);
  SetWordWrap(true);
  SetScrollBars(ssNone);
}

void TVkCaseMemo::SetCharCase(TEditCharCase charCase) {
  if (charCase == charCase_) return;
  charCase_ = charCase;
  if (charCase_ != ecNormal) setPlainText(ApplyCharCase(toPlainText(), charCase_));
}

void TVkCaseMemo::SetWordWrap(bool wordWrap) {
  setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TVkCaseMemo::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  auto policy = [scrollBars](bool horizontal) {
    switch (scrollBars) {
      case ssNone:
        return Qt::ScrollBarAlwaysOff;
      case ssHorizontal:
        return horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
      case ssVertical:
        return horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
      case ssBoth:
        return Qt::ScrollBarAlwaysOn;
      case ssAutoHorizontal:
        return horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
      case ssAutoVertical:
        return horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
      case ssAutoBoth:
        break;
    }
    return Qt::ScrollBarAsNeeded;
  };
  setHorizontalScrollBarPolicy(policy(true));
  setVerticalScrollBarPolicy(policy(false));
}

QStringList TVkCaseMemo::Lines() const {
  if (document()->isEmpty()) return {};
  QStringList lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

void TVkCaseMemo::SetLines(const QStringList& lines) {
  setPlainText(ApplyCharCase(lines.join(QLatin1Char('\n')), charCase_));
}

QString TVkCaseMemo::Fit(const QString& text) const {
  QString fitted = ApplyCharCase(text, charCase_);
  if (maxLength_ > 0) {
    // characterCount() includes the separator after the last line.
    const qsizetype used = document()->characterCount() - 1 - textCursor().selectedText().size();
    fitted.truncate(std::max<qsizetype>(0, maxLength_ - used));
  }
  return fitted;
}

void TVkCaseMemo::keyPressEvent(QKeyEvent* e) {
  const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (isReadOnly() || command || (charCase_ == ecNormal && maxLength_ <= 0)) {
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  const bool lineEnd = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  const QString text = lineEnd ? QStringLiteral("\n") : e->text();
  if (text.isEmpty() || !(lineEnd || text.at(0).isPrint())) {
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  const QString fitted = Fit(text);
  e->accept();
  if (fitted.isEmpty()) return;  // no room left
  textCursor().insertText(fitted);
  ensureCursorVisible();
}

void TVkCaseMemo::inputMethodEvent(QInputMethodEvent* e) {
  if (e->commitString().isEmpty() || isReadOnly()) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  QInputMethodEvent fitted(e->preeditString(), e->attributes());
  fitted.setCommitString(Fit(e->commitString()), e->replacementStart(), e->replacementLength());
  QPlainTextEdit::inputMethodEvent(&fitted);
}

void TVkCaseMemo::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  textCursor().insertText(Fit(source->text()));
  ensureCursorVisible();
}

}  // namespace tillvox
