#include "controls/VkCustomEditDlg.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

#include "controls/VkErrorBox.h"

namespace tillvox {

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

}  // namespace tillvox
