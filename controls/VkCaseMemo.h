// The multi-line text box of the memo dialog (VkMemoDlg.h).
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <cstdint>

#include "controls/VkTypes.h"

namespace tillvox {

enum TScrollStyle : uint8_t {
  ssNone,
  ssHorizontal,
  ssVertical,
  ssBoth,
  ssAutoHorizontal,
  ssAutoVertical,
  ssAutoBoth,
};

// A multi-line text box with the desktop memo's settings: a case rule (which
// also converts the text already there), a maximum length for what the user
// types or pastes, word wrap, scroll-bar choice and its text as lines.
class TVkCaseMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TVkCaseMemo(QWidget* parent = nullptr);

  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  // 0: no limit.
  int32_t MaxLength() const { return maxLength_; }
  void SetMaxLength(int32_t maxLength) { maxLength_ = maxLength; }
  bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
  void SetWordWrap(bool wordWrap);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  // One entry per line as typed (wrapping on screen does not split lines).
  QStringList Lines() const;
  void SetLines(const QStringList& lines);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Text about to be inserted, in the case rule and cut to the room left.
  QString Fit(const QString& text) const;

  TEditCharCase charCase_ = ecNormal;
  int32_t maxLength_ = 0;
  TScrollStyle scrollBars_ = ssNone;
};

}  // namespace tillvox
