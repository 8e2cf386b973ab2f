// A modal dialog that shows several lines of text in a fixed-pitch font for
// viewing or editing, in a case memo (VkCaseMemo.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <cstdint>

#include "controls/VkCaseMemo.h"
#include "controls/VkDialogWindow.h"
#include "controls/VkTypes.h"

namespace tillvox {

class TVkMemoDlg : public QObject {
  Q_OBJECT

 public:
  explicit TVkMemoDlg(QObject* owner = nullptr);

  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase) { charCase_ = charCase; }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t height) { height_ = height; }
  const QStringList& Lines() const { return lines_; }
  QStringList& Lines() { return lines_; }
  void SetLines(const QStringList& lines) { lines_ = lines; }
  int32_t MaxLength() const { return maxLength_; }
  void SetMaxLength(int32_t maxLength) { maxLength_ = maxLength; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars) { scrollBars_ = scrollBars; }
  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t width) { width_ = width; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap) { wordWrap_ = wordWrap; }
  bool ShowCancelButton() const { return showCancelButton_; }
  void SetShowCancelButton(bool show) { showCancelButton_ = show; }

  // Builds the window from the properties and shows it modally. True when
  // the user confirmed; only then Lines receives the edited text.
  bool Execute();
  // The window's key preview: Escape without Shift, Ctrl or Alt cancels,
  // wherever the focus is.
  void EscapeKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

 private:
  QPointer<TVkDialogWindow> window_;
  QPointer<TVkCaseMemo> memo_;
  QPointer<QPushButton> okButton_;
  QPointer<QPushButton> cancelButton_;
  TEditCharCase charCase_ = ecNormal;
  int32_t height_ = 300;
  QStringList lines_;
  int32_t maxLength_ = 0;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  QString title_;
  int32_t width_ = 600;
  bool wordWrap_ = true;
  bool showCancelButton_ = true;
};

}  // namespace tillvox
