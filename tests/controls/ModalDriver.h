// Drives modal windows that a test opens with a blocking exec(). Each step
// waits until the top modal window is of the kind it names, then acts on it;
// steps run from timers, so they also run inside the nested event loop of a
// message box that an earlier step opened, but never on a window another
// running step is still busy with. A watchdog closes every modal window when
// the steps do not finish in time, so a broken test fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace tillvox::test {

class ModalDriver {
 public:
  explicit ModalDriver(int timeoutMs = 10000) {
    QTimer::singleShot(timeoutMs, &context_, [this] { Abandon(); });
    Schedule();
  }
  ~ModalDriver() { EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal step(s) never ran"; }

  // Makes the window the active one, as a click on it would; the offscreen
  // platform has no window manager to do it when a box above it closes.
  static void Activate(QWidget* window) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // Runs the action on the top modal window once it is a W.
  template <class W>
  ModalDriver& On(std::function<void(W*)> action) {
    steps_.push_back([action](QWidget* modal) {
      auto* window = qobject_cast<W*>(modal);
      if (!window) return false;
      action(window);
      return true;
    });
    return *this;
  }

 private:
  void Schedule() {
    QTimer::singleShot(10, &context_, [this] { Poll(); });
  }

  void Poll() {
    if (steps_.empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    // Keep polling first: the step may open a nested modal loop.
    Schedule();
    if (!modal || !modal->isVisible() || busy_.contains(modal)) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    busy_.push_back(modal);
    const bool ran = step(modal);
    busy_.removeLast();
    if (!ran) steps_.push_front(std::move(step));
  }

  void Abandon() {
    if (steps_.empty()) return;
    ADD_FAILURE() << "modal steps timed out; " << steps_.size() << " left";
    steps_.clear();
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      if (QApplication::activeModalWidget() == modal) break;
    }
  }

  QObject context_;
  std::deque<std::function<bool(QWidget*)>> steps_;
  QList<QWidget*> busy_;
};

}  // namespace tillvox::test
