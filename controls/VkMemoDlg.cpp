#include "controls/VkMemoDlg.h"

#include <QPushButton>
#include <QScopeGuard>

namespace tillvox {

TVkMemoDlg::TVkMemoDlg(QObject* owner) : QObject(owner) {}

bool TVkMemoDlg::Execute() {
  window_ = new TVkDialogWindow();
  const auto release = qScopeGuard([this] { delete window_.data(); });
  TVkDialogWindow& window = *window_;
  window.SetClientSize(width_, height_);
  window.setWindowTitle(title_);
  window.SetKeyPreview(true);
  window.OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    EscapeKeyDown(sender, key, shift);
  };
  const int clientWidth = window.width(), clientHeight = window.height();

  memo_ = new TVkCaseMemo(&window);
  memo_->setObjectName(QStringLiteral("Memo"));
  memo_->setGeometry(15, 15, clientWidth - 30, memo_->height());
  QFont font = WindowsFont(QStringLiteral("Courier New"));
  font.setPointSize(10);
  memo_->setFont(font);
  memo_->SetWordWrap(wordWrap_);
  memo_->SetMaxLength(maxLength_);
  memo_->setReadOnly(readOnly_);
  memo_->SetScrollBars(scrollBars_);
  memo_->SetLines(lines_);
  memo_->SetCharCase(charCase_);

  okButton_ = CreateKindButton(&window, bkOK);
  okButton_->move(okButton_->x(), clientHeight - okButton_->height() - 15);
  if (showCancelButton_) {
    okButton_->move(clientWidth - 2 * okButton_->width() - 20, okButton_->y());
    cancelButton_ = CreateKindButton(&window, bkCancel);
    cancelButton_->move(clientWidth - cancelButton_->width() - 15, okButton_->y());
  } else {
    okButton_->move(clientWidth - okButton_->width() - 15, okButton_->y());
  }
  memo_->resize(memo_->width(), clientHeight - okButton_->height() - 45);
  CenterOnWorkArea(&window);

  const bool result = window.exec() == QDialog::Accepted;
  if (result && memo_) {
    // Unwrapped first, so the lines come back as typed, not as shown.
    memo_->SetWordWrap(false);
    lines_ = memo_->Lines();
  }
  return result;
}

void TVkMemoDlg::EscapeKeyDown(QObject* /*sender*/, int& key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Escape &&
      !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && window_) {
    window_->reject();
  }
}

}  // namespace tillvox
