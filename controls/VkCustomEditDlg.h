// The base of the modal single-field input dialogs: it builds and lays out
// the window (label, edit box, OK and Cancel); the integer dialog
// (VkIntDlg.h) builds on it.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "controls/VkDialogWindow.h"
#include "controls/VkLabel.h"

namespace tillvox {

// Builds its window anew on every Execute and destroys it before returning.
// Subclasses fill the four hooks; the edit box's exit is its focus moving to
// another control of the window (not the window losing activation).
class TVkCustomEditDlg : public QObject {
  Q_OBJECT

 public:
  explicit TVkCustomEditDlg(QObject* owner = nullptr);

  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  // Width of the edit box before the layout; 0 or less keeps Qt's default.
  int32_t EditWidth() const { return editWidth_; }
  void SetEditWidth(int32_t width) { editWidth_ = width; }

  // True when the window closed with OK.
  bool Execute();

 protected:
  virtual void EditExit(QObject* sender);
  // The typed character may be changed; a null character swallows it.
  virtual void EditKeyPress(QObject* sender, QChar& key);
  // Runs on every way of closing; raising keeps the window open and shows
  // the failure in the standard error box.
  virtual void FormCloseQuery(QObject* sender, bool& canClose);
  // Lays the window out.
  virtual void FormShow(QObject* sender);

  TVkDialogWindow* Window() const { return window_; }
  TVkLabel* Label() const { return label_; }
  QLineEdit* Edit() const { return edit_; }
  QPushButton* OKButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<TVkDialogWindow> window_;
  QPointer<TVkLabel> label_;
  QPointer<QLineEdit> edit_;
  QPointer<QPushButton> okButton_;
  QPointer<QPushButton> cancelButton_;
  QString title_;
  QString caption_;
  int32_t editWidth_ = 100;
};

}  // namespace tillvox
