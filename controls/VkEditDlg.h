// Modal single-field input dialogs: a base that builds and lays out the
// window (label, edit box, OK and Cancel) and the integer dialog on it.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "controls/VkDialogWindow.h"
#include "platform/ResourceString.h"

namespace tillvox {

namespace vkeditdlg {
extern TResourceString SMinIntError;  // "Não é permitido valor menor que %d."
extern TResourceString SMaxIntError;  // "Não é permitido valor maior que %d."
}  // namespace vkeditdlg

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

// Asks for one whole number and can refuse numbers outside a lower and an
// upper bound.
class TVkIntDlg : public TVkCustomEditDlg {
  Q_OBJECT

 public:
  explicit TVkIntDlg(QObject* owner = nullptr);

  // After a refused number Value holds that number until a later OK.
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }
  int32_t MinValue() const { return minValue_; }
  void SetMinValue(int32_t value) { minValue_ = value; }
  int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int32_t value) { maxValue_ = value; }
  bool CheckMin() const { return checkMin_; }
  void SetCheckMin(bool check) { checkMin_ = check; }
  bool CheckMax() const { return checkMax_; }
  void SetCheckMax(bool check) { checkMax_ = check; }

  // The whole use in one call. The bounds are checked when minimum and
  // maximum differ; the value is written back only when the user confirmed.
  static bool InputValue(const QString& title, const QString& caption, int32_t minimum,
                         int32_t maximum, int32_t& value);
  // Any 32-bit signed number.
  static bool InputValue(const QString& title, const QString& caption, int32_t& value);
  // 0 to 65535.
  static bool InputValue(const QString& title, const QString& caption, uint16_t& value);

 protected:
  // Rewrites the text in plain decimal when it is a whole number.
  void EditExit(QObject* sender) override;
  // On OK: converts the text and checks the bounds.
  void FormCloseQuery(QObject* sender, bool& canClose) override;
  void FormShow(QObject* sender) override;

 private:
  bool checkMin_ = false;
  bool checkMax_ = false;
  int32_t value_ = 0;
  int32_t minValue_ = 0;
  int32_t maxValue_ = 0;
};

}  // namespace tillvox
