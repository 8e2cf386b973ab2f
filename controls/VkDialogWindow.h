// The window of the modal input dialogs, with the desktop behaviours the
// dialogs rely on mapped onto Qt:
//   show event            QEvent::Show (not the window system's own showing)
//   close query           done(): every way of closing (OK, Cancel, Escape,
//                         close box) ends there; a failure raised by the
//                         query is shown in the standard error box and keeps
//                         the window open, so it never crosses the event loop
//   key preview           an application event filter that sees a key press
//                         on its way to the focused control of this window
//   modal result          QDialog's result: Accepted for OK, Rejected for Cancel
#pragma once

#include <QDialog>
#include <functional>

#include "controls/VkTypes.h"

class QPushButton;

namespace tillvox {

class TVkDialogWindow : public QDialog {
  Q_OBJECT

 public:
  // Parented to the active window, so it stays above it.
  TVkDialogWindow();
  ~TVkDialogWindow() override;

  // Fixed dialog frame: the client area gets this size and cannot be resized.
  void SetClientSize(int width, int height);
  // The result the window is closing with, also while OnCloseQuery runs.
  int ModalResult() const { return result(); }
  // Lets OnKeyDown see every key pressed in the window before its controls.
  void SetKeyPreview(bool preview);

  TNotifyEvent OnShow;
  TKeyEvent OnKeyDown;
  // Clearing canClose, or raising, keeps the window open.
  std::function<void(QObject* sender, bool& canClose)> OnCloseQuery;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool keyPreview_ = false;
};

// The standard push-button kinds: OK (the default button, closes with
// Accepted) and Cancel (closes with Rejected). Their captions are the
// translatable "&OK" and "Cancel"; both get one size, the larger of their
// natural sizes, so that layouts may take them as equally wide.
enum TBitBtnKind { bkOK, bkCancel };
QPushButton* CreateKindButton(TVkDialogWindow* window, TBitBtnKind kind);

// Centres the window with its frame (title bar and borders) on the work area
// of the screen of the active window (else of its parent, else under the
// mouse pointer), keeping it inside. The frame may be known only once the
// window is shown, so the window is centred again when it gets its frame.
void CenterOnWorkArea(QWidget* window);

}  // namespace tillvox
