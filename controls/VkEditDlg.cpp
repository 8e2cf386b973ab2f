#include "controls/VkEditDlg.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

#include "controls/VkErrorBox.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox {

namespace vkeditdlg {
TResourceString SMinIntError("vkeditdlg.smininterror", "Não é permitido valor menor que %d.");
TResourceString SMaxIntError("vkeditdlg.smaxinterror", "Não é permitido valor maior que %d.");
}  // namespace vkeditdlg

// --------------------------------------------------------- TVkCustomEditDlg

TVkCustomEditDlg::TVkCustomEditDlg(QObject* owner) : QObject(owner) {}

bool TVkCustomEditDlg::Execute() {
  window_ = new TVkDialogWindow();
  const auto release = qScopeGuard([this] {
    // The edit box sends events while it is torn down; they are not the user's.
    if (edit_) edit_->removeEventFilter(this);
    delete window_.data();
  });
  label_ = new TVkLabel(window_);
  label_->setObjectName(QStringLiteral("Label"));
  edit_ = new QLineEdit(window_);
  edit_->setObjectName(QStringLiteral("Edit"));
  edit_->resize(edit_->sizeHint());
  okButton_ = CreateKindButton(window_, bkOK);
  cancelButton_ = CreateKindButton(window_, bkCancel);
  window_->setWindowTitle(title_);
  window_->OnCloseQuery = [this](QObject* sender, bool& canClose) {
    FormCloseQuery(sender, canClose);
  };
  window_->OnShow = [this](QObject* sender) { FormShow(sender); };
  return window_->exec() == QDialog::Accepted;
}

void TVkCustomEditDlg::EditExit(QObject* /*sender*/) {}

void TVkCustomEditDlg::EditKeyPress(QObject* /*sender*/, QChar& /*key*/) {}

void TVkCustomEditDlg::FormCloseQuery(QObject* /*sender*/, bool& /*canClose*/) {}

void TVkCustomEditDlg::FormShow(QObject* /*sender*/) {
  TVkDialogWindow& window = *window_;
  TVkLabel& label = *label_;
  QLineEdit& edit = *edit_;
  QPushButton& ok = *okButton_;
  QPushButton& cancel = *cancelButton_;

  label.move(10, label.y());
  label.SetCaption(caption_);
  label.SetAutoSize(!caption_.isEmpty());
  if (!label.AutoSize()) label.resize(0, label.height());

  edit.move(label.width() == 0 ? 10 : label.x() + label.width() + 5, 10);
  if (editWidth_ > 0) edit.resize(editWidth_, edit.height());
  edit.installEventFilter(this);

  ok.move(ok.x(), edit.y() + edit.height() + 10);
  cancel.move(cancel.x(), ok.y());

  const int clientWidth =
      std::max(label.width() + 5 + edit.width() + 20, ok.width() + 5 + cancel.width() + 20);
  window.SetClientSize(clientWidth, ok.y() + ok.height() + 10);
  // Integer division truncates toward zero.
  label.move(label.x(), edit.y() + (edit.height() - label.height()) / 2);
  edit.resize(clientWidth - edit.x() - 10, edit.height());
  cancel.move(clientWidth - cancel.width() - 10, ok.y());
  ok.move(cancel.x() - 5 - ok.width(), ok.y());
  CenterOnWorkArea(&window);
}

bool TVkCustomEditDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    // Losing the focus to another window (a message box, the desktop) is not
    // leaving the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      RunGuarded([&] { EditExit(watched); });
    }
  } else if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const QString text = ke->text();
    if (text.size() != 1 || !text.at(0).isPrint()) return false;
    QChar key = text.at(0);
    RunGuarded([&] { EditKeyPress(watched, key); });
    if (key == text.at(0)) return false;
    if (!key.isNull()) edit_->insert(QString(key));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- TVkIntDlg

TVkIntDlg::TVkIntDlg(QObject* owner) : TVkCustomEditDlg(owner) {
  SetTitle(QStringLiteral("Valor"));
  SetCaption(QString());
  SetEditWidth(60);
  value_ = 0;
}

void TVkIntDlg::EditExit(QObject* sender) {
  TVkCustomEditDlg::EditExit(sender);
  int32_t number = 0;
  if (TryStrToInt(Edit()->text().toStdString(), number)) {
    Edit()->setText(QString::number(number));
  }
}

void TVkIntDlg::FormCloseQuery(QObject* sender, bool& canClose) {
  TVkCustomEditDlg::FormCloseQuery(sender, canClose);
  // Cancel, Escape and the close box are never validated.
  if (Window()->ModalResult() != QDialog::Accepted) return;
  try {
    value_ = StrToInt(Edit()->text().toStdString());
    if (checkMin_ && value_ < minValue_) {
      throw Exception(FormatMessage(vkeditdlg::SMinIntError.Value(), minValue_));
    }
    if (checkMax_ && value_ > maxValue_) {
      throw Exception(FormatMessage(vkeditdlg::SMaxIntError.Value(), maxValue_));
    }
  } catch (...) {
    Edit()->setFocus();
    Edit()->selectAll();
    throw;
  }
}

void TVkIntDlg::FormShow(QObject* sender) {
  TVkCustomEditDlg::FormShow(sender);
  Edit()->setText(QString::number(value_));
  // Selected on entry, as the edit box selects its text: typing replaces the value.
  Edit()->selectAll();
}

bool TVkIntDlg::InputValue(const QString& title, const QString& caption, int32_t minimum,
                           int32_t maximum, int32_t& value) {
  TVkIntDlg dialog;
  dialog.SetTitle(title);
  dialog.SetCaption(caption);
  dialog.SetMinValue(minimum);
  dialog.SetMaxValue(maximum);
  dialog.SetCheckMin(minimum != maximum);
  dialog.SetCheckMax(minimum != maximum);
  dialog.SetValue(value);
  if (!dialog.Execute()) return false;
  value = dialog.Value();
  return true;
}

bool TVkIntDlg::InputValue(const QString& title, const QString& caption, int32_t& value) {
  return InputValue(title, caption, INT32_MIN, INT32_MAX, value);
}

bool TVkIntDlg::InputValue(const QString& title, const QString& caption, uint16_t& value) {
  int32_t wide = value;
  if (!InputValue(title, caption, 0, 65535, wide)) return false;
  value = static_cast<uint16_t>(wide);
  return true;
}

}  // namespace tillvox
