// The labelled combo box on real widgets: where its label stands, what moves
// it, the colour rule, key handling, items and the label's accelerator.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "controls/VkComboBox.h"

namespace tillvox {
namespace {

class ComboBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Qt keeps a child created on a shown window hidden until it is shown
  // itself; the tests show their combo boxes right away.

  // The label is read through the combo box; tests displace it by hand to see
  // whether something places it again.
  static TVkLabel* LabelOf(TVkComboBox& combo) {
    return const_cast<TVkLabel*>(combo.LabelControl());
  }

  QWidget window;
};

TEST_F(ComboBoxTest, PlacesLabelAtEveryPosition) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Rótulo"));
  QFont big = combo.LabelFont().Font;
  big.setPixelSize(40);
  combo.SetLabelFont({big, clBlack});
  const TVkLabel* label = combo.LabelControl();
  const int lh = label->height();
  ASSERT_GE(lh, 32) << "the table needs a label at least 32 pixels high";
  // Width 100 against a label 131 wide, height lh - 31: both centred cases
  // divide -31 by 2, which must give -15, not -16.
  combo.SetLabelWidth(131);
  combo.setGeometry(200, 150, 100, lh - 31);
  ASSERT_EQ(label->width(), 131);
  ASSERT_EQ(label->height(), lh);

  struct Case {
    TVkPosition position;
    const char* name;
    int left;          // offset from the combo box's Left
    int top;           // offset from the combo box's Top ...
    int topPerHeight;  // ... plus this many label heights
  };
  const Case cases[] = {
      {poLeftTop, "poLeftTop", -133, 0, 0},
      {poLeftCenter, "poLeftCenter", -133, -15, 0},
      {poLeftBottom, "poLeftBottom", -133, -31, 0},
      {poRightTop, "poRightTop", 102, 0, 0},
      {poRightCenter, "poRightCenter", 102, -15, 0},
      {poRightBottom, "poRightBottom", 102, -31, 0},
      {poTopLeft, "poTopLeft", 0, -2, -1},
      {poTopCenter, "poTopCenter", -15, -2, -1},
      {poTopRight, "poTopRight", -31, -2, -1},
      {poBottomLeft, "poBottomLeft", 0, -29, 1},
      {poBottomCenter, "poBottomCenter", -15, -29, 1},
      {poBottomRight, "poBottomRight", -31, -29, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo.SetLabelPos(c.position);
    EXPECT_EQ(label->pos(), QPoint(200 + c.left, 150 + c.top + c.topPerHeight * lh));
  }
}

TEST_F(ComboBoxTest, LabelAboveTheBoxAsTheWindowUsesIt) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelPos(poTopLeft);
  combo.SetLabelCaption(QStringLiteral("Velocidade"));
  combo.setGeometry(20, 105, 130, 21);
  const TVkLabel* label = combo.LabelControl();
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->pos(), QPoint(20, 105 - 2 - label->height()));
  // Auto-sized: the label has the size of its caption.
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_EQ(combo.LabelWidth(), 0);
}

TEST_F(ComboBoxTest, LabelFollowsMoveResizeFontAndCaption) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Modelo"));
  combo.setGeometry(100, 100, 120, 21);
  const TVkLabel* label = combo.LabelControl();

  combo.SetLabelPos(poTopLeft);
  combo.move(50, 80);
  EXPECT_EQ(label->pos(), QPoint(50, 80 - 2 - label->height()));

  combo.SetLabelPos(poRightTop);
  combo.resize(150, 21);
  EXPECT_EQ(label->pos(), QPoint(50 + 150 + 2, 80));

  combo.SetLabelPos(poTopLeft);
  const int before = label->height();
  QFont bigger = combo.LabelFont().Font;
  bigger.setPixelSize(before * 2);
  combo.SetLabelFont({bigger, clBlack});
  EXPECT_GT(label->height(), before);
  EXPECT_EQ(label->pos(), QPoint(50, 80 - 2 - label->height()));

  combo.SetLabelPos(poLeftTop);
  const int narrow = label->width();
  combo.SetLabelCaption(QStringLiteral("Modelo da impressora"));
  EXPECT_GT(label->width(), narrow);
  EXPECT_EQ(label->pos(), QPoint(50 - 2 - label->width(), 80));

  combo.SetLabelSpace(10);
  EXPECT_EQ(label->pos(), QPoint(50 - 10 - label->width(), 80));
}

TEST_F(ComboBoxTest, LabelWidthFixesOrFreesTheLabelSize) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Dispositivo"));
  combo.SetLabelPos(poLeftTop);
  combo.setGeometry(300, 100, 120, 21);
  const TVkLabel* label = combo.LabelControl();

  combo.SetLabelWidth(80);
  EXPECT_EQ(combo.LabelWidth(), 80);
  EXPECT_EQ(label->width(), 80);
  EXPECT_EQ(label->pos(), QPoint(300 - 2 - 80, 100));

  combo.SetLabelWidth(-5);
  EXPECT_EQ(combo.LabelWidth(), 0);
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_EQ(label->pos(), QPoint(300 - 2 - label->width(), 100));
}

TEST_F(ComboBoxTest, LabelShowsAndHidesWithTheBox) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Paridade"));
  combo.setGeometry(160, 105, 110, 21);
  const TVkLabel* label = combo.LabelControl();
  ASSERT_TRUE(label->isVisible());

  combo.hide();
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->parentWidget(), nullptr);

  // Moved while hidden: placed when shown again.
  combo.SetLabelPos(poTopLeft);
  combo.move(10, 200);
  combo.show();
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_EQ(label->pos(), QPoint(10, 200 - 2 - label->height()));

  combo.SetLabelVisible(false);
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->parentWidget(), nullptr);
  EXPECT_TRUE(combo.isVisible());

  combo.hide();
  combo.show();
  EXPECT_FALSE(label->isVisible()) << "LabelVisible false keeps the label away";

  combo.SetLabelVisible(true);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->parentWidget(), &window);
}

TEST_F(ComboBoxTest, LabelMovesWithTheBoxToAnotherContainer) {
  QWidget panel(&window);
  panel.setGeometry(300, 200, 300, 200);
  panel.show();
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Bits de dados"));
  combo.SetLabelPos(poTopLeft);
  combo.setGeometry(20, 60, 100, 21);
  const TVkLabel* label = combo.LabelControl();

  combo.SetParent(&panel);
  EXPECT_TRUE(combo.isVisible());
  EXPECT_EQ(label->parentWidget(), &panel);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->pos(), QPoint(20, 60 - 2 - label->height()));

  // Qt's own re-parenting is followed too; Qt leaves the box hidden there.
  combo.setParent(&window);
  EXPECT_EQ(label->parentWidget(), nullptr);
  combo.show();
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_TRUE(label->isVisible());
}

TEST_F(ComboBoxTest, LabelOfABoxCreatedBeforeItsWindowIsShown) {
  QWidget other;
  TVkComboBox combo(&other);
  combo.SetLabelCaption(QStringLiteral("Modelo"));
  combo.SetLabelPos(poTopLeft);
  combo.setGeometry(20, 35, 200, 21);
  const TVkLabel* label = combo.LabelControl();
  EXPECT_EQ(label->parentWidget(), &other);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->pos(), QPoint(20, 35 - 2 - label->height()));
}

TEST_F(ComboBoxTest, WritingTheCurrentValueChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(TVkComboBox&)> writeSame;
    std::function<void(TVkComboBox&)> writeOther;
    bool colour;  // else a label property
  };
  const Case cases[] = {
      {"DisabledColor", [](TVkComboBox& c) { c.SetDisabledColor(clBtnFace); },
       [](TVkComboBox& c) { c.SetDisabledColor(clCream); }, true},
      {"EnabledColor", [](TVkComboBox& c) { c.SetEnabledColor(clWindow); },
       [](TVkComboBox& c) { c.SetEnabledColor(clCream); }, true},
      {"LabelVisible", [](TVkComboBox& c) { c.SetLabelVisible(true); },
       [](TVkComboBox& c) { c.SetLabelVisible(false); }, false},
      {"LabelPos", [](TVkComboBox& c) { c.SetLabelPos(poLeftCenter); },
       [](TVkComboBox& c) { c.SetLabelPos(poTopLeft); }, false},
      {"LabelSpace", [](TVkComboBox& c) { c.SetLabelSpace(2); },
       [](TVkComboBox& c) { c.SetLabelSpace(7); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVkComboBox combo(&window);
    combo.show();
    combo.show();
    combo.SetLabelCaption(QStringLiteral("Controle CTS"));
    combo.setGeometry(200, 200, 80, 21);
    TVkLabel* label = LabelOf(combo);
    // A colour set directly stays until the colour rule runs again; a label
    // moved by hand stays until something places it.
    combo.SetColor(clRed);
    label->move(0, 0);
    c.writeSame(combo);
    EXPECT_EQ(combo.Color(), clRed);
    EXPECT_EQ(label->pos(), QPoint(0, 0));
    c.writeOther(combo);
    if (c.colour) {
      EXPECT_NE(combo.Color(), clRed);
    } else {
      EXPECT_TRUE(label->pos() != QPoint(0, 0) || !label->isVisible());
    }
  }
}

TEST_F(ComboBoxTest, ColourFollowsTheEnabledState) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetLabelCaption(QStringLiteral("Controle DTR"));
  EXPECT_EQ(combo.Color(), clWindow);
  EXPECT_FALSE(combo.ParentColor());
  EXPECT_EQ(combo.palette().color(QPalette::Active, QPalette::Base),
            QGuiApplication::palette().color(QPalette::Active, QPalette::Base));

  combo.SetEnabledColor(clCream);
  EXPECT_EQ(combo.Color(), clCream);
  EXPECT_EQ(combo.palette().color(QPalette::Active, QPalette::Base), QColor(255, 251, 240));

  combo.setEnabled(false);
  EXPECT_EQ(combo.Color(), clBtnFace);
  EXPECT_EQ(combo.palette().color(QPalette::Disabled, QPalette::Base),
            QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
  EXPECT_TRUE(combo.LabelControl()->isEnabled()) << "the label keeps its own state";

  combo.setEnabled(true);
  EXPECT_EQ(combo.Color(), clCream);
}

TEST_F(ComboBoxTest, SimpleStyleDialogKeysSkipTheBoxAndReachTheWindow) {
  QDialog dialog;
  TVkComboBox combo(&dialog);
  QPushButton ok(QStringLiteral("OK"), &dialog);
  ok.setDefault(true);
  QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  std::vector<int> seen;
  combo.OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
    EXPECT_EQ(sender, &combo);
    seen.push_back(key);
  };

  struct Case {
    TComboBoxStyle style;
    int key;
    int ownProcessing;  // returnPressed of the edit field: the box's own handling ran
    int accepted, rejected;
  };
  const Case cases[] = {
      {csSimple, Qt::Key_Return, 0, 1, 0},
      {csSimple, Qt::Key_Enter, 0, 1, 0},
      {csSimple, Qt::Key_Escape, 0, 0, 1},
      {csDropDown, Qt::Key_Return, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " key " << c.key);
    combo.SetStyle(c.style);
    dialog.show();
    QSignalSpy returnPressed(combo.lineEdit(), &QLineEdit::returnPressed);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    seen.clear();
    QTest::keyClick(&combo, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(seen, std::vector<int>{c.key});
    EXPECT_EQ(returnPressed.count(), c.ownProcessing);
    EXPECT_EQ(accepted.count(), c.accepted);
    EXPECT_EQ(rejected.count(), c.rejected);
  }
}

TEST_F(ComboBoxTest, SimpleStyleTabReachesOnKeyDownThenMovesTheFocus) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetStyle(csSimple);
  QPushButton next(QStringLiteral("Próximo"), &window);
  next.show();
  std::vector<int> seen;
  combo.OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { seen.push_back(key); };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  combo.setFocus();
  ASSERT_TRUE(combo.hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(seen, std::vector<int>{Qt::Key_Tab});
  EXPECT_TRUE(next.hasFocus());
}

TEST_F(ComboBoxTest, OtherKeysReachOnKeyDownAndTheBox) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetStyle(csSimple);
  std::vector<int> seen;
  combo.OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
    seen.push_back(key);
    if (key == Qt::Key_X) key = 0;  // swallowed
  };
  QTest::keyClicks(&combo, QStringLiteral("axb"));
  EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));
  EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("ab"));
}

TEST_F(ComboBoxTest, AddItemConvertsByCharCase) {
  struct Case {
    TEditCharCase charCase;
    const char* text;
    const char* stored;
  };
  const Case cases[] = {
      {ecUppercase, "abc", "ABC"},        {ecUppercase, "ção", "ÇÃO"},
      {ecUppercase, "straße", "STRASSE"}, {ecLowerCase, "ÇÃO Ü", "ção ü"},
      {ecNormal, "Ção", "Ção"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TVkComboBox combo(&window);
    combo.show();
    combo.show();
    combo.SetCharCase(c.charCase);
    combo.AddItem(QString::fromUtf8(c.text), 3);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8(c.stored));
  }
  // Items filled any other way are left as they are.
  TVkComboBox combo(&window);
  combo.show();
  combo.SetCharCase(ecUppercase);
  combo.addItem(QStringLiteral("abc"));
  EXPECT_EQ(combo.itemText(0), QStringLiteral("abc"));
}

TEST_F(ComboBoxTest, SelectedObjectIsTheItemsObject) {
  TVkComboBox combo(&window);
  combo.show();
  combo.SetStyle(csDropDownList);
  EXPECT_EQ(combo.SelectedObject(), 0);
  combo.AddItem(QStringLiteral("Padrão"), 0);
  combo.AddItem(QStringLiteral("9600"), 7);
  combo.addItem(QStringLiteral("sem objeto"));
  combo.setCurrentIndex(-1);
  EXPECT_EQ(combo.SelectedObject(), 0);
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.SelectedObject(), 7);
  combo.setCurrentIndex(2);
  EXPECT_EQ(combo.SelectedObject(), 0);
}

TEST_F(ComboBoxTest, SortedListInsertsWithoutRegardToCase) {
  TVkComboBox combo(&window);
  combo.show();
  combo.AddItem(QStringLiteral("epson"), 1);
  combo.AddItem(QStringLiteral("Bematech"), 2);
  combo.SetSorted(true);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("Bematech"));
  combo.AddItem(QStringLiteral("daruma"), 3);
  combo.AddItem(QStringLiteral("Elgin"), 4);
  QStringList texts;
  std::vector<TItemObject> objects;
  for (int i = 0; i < combo.count(); ++i) {
    texts << combo.itemText(i);
    combo.setCurrentIndex(i);
    objects.push_back(combo.SelectedObject());
  }
  EXPECT_EQ(texts, (QStringList{"Bematech", "daruma", "Elgin", "epson"}));
  EXPECT_EQ(objects, (std::vector<TItemObject>{2, 3, 4, 1}));
}

TEST_F(ComboBoxTest, LabelAcceleratorClicksWithOrWithoutAlt) {
  TVkLabel label(&window);
  label.SetCaption(QStringLiteral("&Teste"));
  label.show();
  QLineEdit edit(&window);
  edit.move(0, 100);
  edit.show();
  QPushButton button(QStringLiteral("Botão"), &window);
  button.move(0, 200);
  button.show();
  int clicks = 0;
  label.OnClick = [&](QObject* sender) {
    EXPECT_EQ(sender, &label);
    ++clicks;
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  button.setFocus();
  QTest::keyClick(&button, Qt::Key_T);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(&button, Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(clicks, 2);
  QTest::keyClick(&button, Qt::Key_T, Qt::ShiftModifier);
  EXPECT_EQ(clicks, 3);

  // An edit field keeps its typed letters.
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_T);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(edit.text(), QStringLiteral("t"));

  button.setFocus();
  label.setEnabled(false);
  QTest::keyClick(&button, Qt::Key_T);
  label.setEnabled(true);
  label.hide();
  QTest::keyClick(&button, Qt::Key_T);
  EXPECT_EQ(clicks, 3) << "a disabled or hidden label does not click";
}

TEST_F(ComboBoxTest, DestroyingTheBoxTakesItsLabel) {
  QPointer<const TVkLabel> label;
  {
    TVkComboBox combo(&window);
    combo.show();
    combo.show();
    combo.SetLabelCaption(QStringLiteral("Controle RTS"));
    label = combo.LabelControl();
    ASSERT_TRUE(label);
  }
  EXPECT_FALSE(label);
  // Destroyed with its window, whichever of the two Qt deletes first.
  auto* owner = new QWidget;
  auto* combo = new TVkComboBox(owner);
  combo->SetLabelCaption(QStringLiteral("Sensibilidade DSR"));
  owner->show();
  label = combo->LabelControl();
  delete owner;
  EXPECT_FALSE(label);
}

}  // namespace
}  // namespace tillvox
