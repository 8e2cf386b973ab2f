// The standard error boxes: one for a failure the program expected (a refused
// value), one for a failure nobody handled. Their title and buttons are
// translatable texts of the run-time layer, read each time a box is shown.
#pragma once

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace tillvox {

// The message a failure carries; "Unknown error" for a failure that is not
// a standard exception.
QString ExceptionMessage(const std::exception_ptr& error);

// Modal box titled "Error" with the message and an OK button.
void ShowErrorBox(QWidget* parent, const QString& message);

// Modal box titled "Error" with the message followed by "Press OK to ignore
// and risk data corruption. Press Abort to kill the program." and the OK and
// Abort buttons. Returns true when the user chose Abort.
bool ShowUnhandledErrorBox(QWidget* parent, const QString& message);

// What the program does with a failure no handler caught: the unhandled-error
// box over the active window; Abort makes every running event loop return
// with exit code 1, OK carries on.
void HandleException(const std::exception_ptr& error);

// Runs the work of an event handler so that a failure inside it goes to
// HandleException instead of unwinding through Qt's event loop.
template <class Work>
void RunGuarded(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

}  // namespace tillvox
