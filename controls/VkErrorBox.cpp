#include "controls/VkErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace tillvox {
namespace {

QString Text(const TResourceString& text) { return QString::fromStdString(text.Value()); }

}  // namespace

QString ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromStdString(EnsureUtf8(e.what()));
  } catch (...) {
    return Text(sysconst::SUnknownError);
  }
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, Text(lclstrconsts::RsMtError), message,
                  QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(Text(lclstrconsts::RsMbOK), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

bool ShowUnhandledErrorBox(QWidget* parent, const QString& message) {
  QString text;
  try {
    text = QString::fromStdString(
        FormatMessage(lclstrconsts::RsPressOKToIgnoreAndRiskDataCorruptionPressAbortToK.Value(),
                      message.toStdString(), "\n\n", "\n"));
  } catch (const Exception&) {
    // A broken translation of the advice must not hide the failure itself.
    text = message;
  }
  QMessageBox box(QMessageBox::Critical, Text(lclstrconsts::RsMtError), text, QMessageBox::NoButton,
                  parent);
  QPushButton* ok = box.addButton(Text(lclstrconsts::RsMbOK), QMessageBox::AcceptRole);
  QPushButton* abort = box.addButton(Text(lclstrconsts::RsMbAbort), QMessageBox::DestructiveRole);
  box.setDefaultButton(ok);
  // Escape carries on: ending the program takes a deliberate choice.
  box.setEscapeButton(ok);
  box.exec();
  return box.clickedButton() == abort;
}

void HandleException(const std::exception_ptr& error) {
  if (ShowUnhandledErrorBox(QApplication::activeWindow(), ExceptionMessage(error))) {
    QCoreApplication::exit(1);
  }
}

}  // namespace tillvox
