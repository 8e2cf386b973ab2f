#include "controls/VkDialogWindow.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "controls/VkErrorBox.h"
#include "platform/Messages.h"

namespace tillvox {

TVkDialogWindow::TVkDialogWindow()
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setSizeGripEnabled(false);
}

TVkDialogWindow::~TVkDialogWindow() { SetKeyPreview(false); }

void TVkDialogWindow::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TVkDialogWindow::SetKeyPreview(bool preview) {
  if (preview == keyPreview_) return;
  keyPreview_ = preview;
  if (keyPreview_) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool TVkDialogWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress || !OnKeyDown || !watched->isWidgetType()) return false;
  // A key press travels up from the focused control; preview it once, at its start.
  QWidget* focus = QApplication::focusWidget();
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != this || (focus ? widget != focus : widget != this)) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  int key = ke->key();
  RunGuarded([&] { OnKeyDown(this, key, ke->modifiers()); });
  // A swallowed key, or one that closed the window, goes no further.
  return key == 0 || !isVisible();
}

void TVkDialogWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (OnShow && !e->spontaneous()) RunGuarded([&] { OnShow(this); });
}

void TVkDialogWindow::done(int r) {
  setResult(r);
  bool canClose = true;
  QString failure;
  if (OnCloseQuery) {
    try {
      OnCloseQuery(this, canClose);
    } catch (...) {
      canClose = false;
      failure = ExceptionMessage(std::current_exception());
    }
  }
  if (!canClose) {
    setResult(0);
    // A refused entry is the user's to correct, not a fault of the program:
    // the plain error box, without the offer to end the program.
    if (!failure.isNull()) ShowErrorBox(this, failure);
    return;
  }
  QDialog::done(r);
}

namespace {

struct KindLook {
  QString caption;
  QIcon icon;
};

KindLook LookOf(const QWidget* window, TBitBtnKind kind) {
  const bool withIcon =
      window->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, window);
  if (kind == bkOK) {
    return {QString::fromStdString(lclstrconsts::RsMbOK.Value()),
            withIcon ? window->style()->standardIcon(QStyle::SP_DialogOkButton) : QIcon()};
  }
  return {QString::fromStdString(lclstrconsts::RsMbCancel.Value()),
          withIcon ? window->style()->standardIcon(QStyle::SP_DialogCancelButton) : QIcon()};
}

QSize NaturalSize(QWidget* window, const KindLook& look) {
  QPushButton probe(window);
  probe.setText(look.caption);
  probe.setIcon(look.icon);
  return probe.sizeHint();
}

}  // namespace

QPushButton* CreateKindButton(TVkDialogWindow* window, TBitBtnKind kind) {
  const KindLook look = LookOf(window, kind);
  const QSize size = NaturalSize(window, LookOf(window, bkOK))
                         .expandedTo(NaturalSize(window, LookOf(window, bkCancel)));
  auto* button = new QPushButton(look.caption, window);
  button->setIcon(look.icon);
  button->resize(size);
  if (kind == bkOK) {
    button->setObjectName(QStringLiteral("OKButton"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, window, &QDialog::accept);
  } else {
    button->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(button, &QPushButton::clicked, window, &QDialog::reject);
  }
  return button;
}

namespace {

// Centres its window again whenever the window's frame is not the size it was
// centred with: a window manager adds the title bar after the window is
// shown. A move by the user leaves the frame's size alone.
class FrameCentring : public QObject {
 public:
  explicit FrameCentring(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  QSize centred;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->frameGeometry().size() != centred) CenterOnWorkArea(window);
    }
    return false;
  }
};

}  // namespace

void CenterOnWorkArea(QWidget* window) {
  QScreen* screen = nullptr;
  if (QWidget* active = QApplication::activeWindow(); active && active != window) {
    screen = active->screen();
  } else if (QWidget* parent = window->parentWidget()) {
    screen = parent->screen();
  }
  if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Found by its C++ type: the class has no meta-object of its own.
  FrameCentring* centring = nullptr;
  for (QObject* child : window->children()) {
    if ((centring = dynamic_cast<FrameCentring*>(child))) break;
  }
  if (!centring) centring = new FrameCentring(window);
  // move() places the frame's top-left corner.
  const QRect area = screen->availableGeometry();
  const QSize frame = window->frameGeometry().size();
  centring->centred = frame;
  const int x = area.x() + (area.width() - frame.width()) / 2;
  const int y = area.y() + (area.height() - frame.height()) / 2;
  window->move(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
               std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
}

}  // namespace tillvox
