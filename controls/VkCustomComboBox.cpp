#include "controls/VkCustomComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "controls/VkErrorBox.h"

namespace tillvox {
namespace {

// Forces the case rule on the text of an edit field as it is typed.
class TCaseValidator : public QValidator {
 public:
  TCaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
  State validate(QString& input, int& pos) const override {
    input = ApplyCharCase(input, case_);
    pos = std::min(pos, static_cast<int>(input.size()));
    return Acceptable;
  }

 private:
  TEditCharCase case_;
};

bool IsDialogKey(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
         key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

TVkCustomComboBox::TVkCustomComboBox(QWidget* parent) : QComboBox(parent) { ApplyEditRules(); }

void TVkCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  ApplyEditRules();
}

void TVkCustomComboBox::SetCharCase(TEditCharCase charCase) {
  if (charCase == charCase_) return;
  charCase_ = charCase;
  ApplyEditRules();
}

void TVkCustomComboBox::ApplyEditRules() {
  setEditable(style_ != csDropDownList);
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  // Typed text never becomes an item on its own.
  setInsertPolicy(QComboBox::NoInsert);
  delete edit->validator();
  if (charCase_ != ecNormal) {
    edit->setValidator(new TCaseValidator(charCase_, edit));
    edit->setText(ApplyCharCase(edit->text(), charCase_));
  } else {
    edit->setValidator(nullptr);
  }
}

void TVkCustomComboBox::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (!sorted_ || count() < 2) return;
  struct Item {
    QString text;
    QVariant object;
    bool current;
  };
  std::vector<Item> items;
  for (int i = 0; i < count(); ++i)
    items.push_back({itemText(i), itemData(i), i == currentIndex()});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
  });
  const QSignalBlocker blocker(this);
  clear();
  for (const Item& item : items) addItem(item.text, item.object);
  for (int i = 0; i < count(); ++i) {
    if (items[static_cast<size_t>(i)].current) setCurrentIndex(i);
  }
}

void TVkCustomComboBox::AddItem(const QString& item, TItemObject object) {
  const QVariant value = QVariant::fromValue<qlonglong>(object);
  if (!sorted_) {
    addItem(item, value);
    return;
  }
  int index = 0;
  while (index < count() && itemText(index).compare(item, Qt::CaseInsensitive) <= 0) ++index;
  insertItem(index, item, value);
}

bool TVkCustomComboBox::SkipsOwnKeyHandling(const QKeyEvent& e) const {
  return style_ == csSimple && IsDialogKey(e.key());
}

int TVkCustomComboBox::DoKeyDown(const QKeyEvent& e) {
  int key = e.key();
  if (OnKeyDown) OnKeyDown(this, key, e.modifiers());
  return key;
}

bool TVkCustomComboBox::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Typed characters belong to the combo box (searching its list, or its
    // edit field), not to accelerators of other controls.
    auto* ke = static_cast<QKeyEvent*>(e);
    const QString text = ke->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      ke->accept();
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Tab never reaches keyPressEvent: QWidget moves the focus first. In the
    // simple style OnKeyDown sees it before the focus moves.
    if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && SkipsOwnKeyHandling(*ke) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      int key = 0;
      RunGuarded([&] { key = DoKeyDown(*ke); });
      if (key != 0) {
        focusNextPrevChild(ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
      }
      return true;
    }
  }
  return QComboBox::event(e);
}

void TVkCustomComboBox::keyPressEvent(QKeyEvent* e) {
  int key = 0;
  RunGuarded([&] { key = DoKeyDown(*e); });
  if (SkipsOwnKeyHandling(*e)) {
    // Left as it was, the key goes on to the window.
    e->setAccepted(key == 0);
    return;
  }
  if (key == 0) {
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

}  // namespace tillvox
