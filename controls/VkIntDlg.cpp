#include "controls/VkIntDlg.h"

#include <QLineEdit>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox {

namespace vkeditdlg {
TResourceString SMinIntError("vkeditdlg.smininterror", "Não é permitido valor menor que %d.");
TResourceString SMaxIntError("vkeditdlg.smaxinterror", "Não é permitido valor maior que %d.");
}  // namespace vkeditdlg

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
