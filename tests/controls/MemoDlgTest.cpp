// The memo dialog driven as a user would: its layout, the ways of closing it,
// and what Lines holds afterwards.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "ModalDriver.h"
#include "controls/VkMemoDlg.h"
#include "support/WindowChecks.h"

namespace tillvox {
namespace {

using test::ExpectFrameCentred;
using test::ModalDriver;
using test::Monospaced;

TVkCaseMemo* MemoOf(QWidget* window) {
  return window->findChild<TVkCaseMemo*>(QStringLiteral("Memo"));
}

// Types text into the memo, one character at a time (QTest::keyClicks cannot
// take characters outside ASCII).
void Type(QWidget* memo, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

TEST(MemoDlg, LayoutForBothButtonSets) {
  for (const bool withCancel : {true, false}) {
    SCOPED_TRACE(withCancel ? "OK and Cancel" : "OK only");
    TVkMemoDlg dialog;
    dialog.SetTitle(QStringLiteral("Texto longo"));
    dialog.SetShowCancelButton(withCancel);
    ModalDriver driver;
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      EXPECT_EQ(window->windowTitle(), QStringLiteral("Texto longo"));
      EXPECT_EQ(window->size(), QSize(600, 300));
      EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
      ExpectFrameCentred(window);
      auto* ok = window->findChild<QPushButton*>(QStringLiteral("OKButton"));
      auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
      ASSERT_TRUE(ok);
      ASSERT_EQ(cancel != nullptr, withCancel);
      const QRect memo = MemoOf(window)->geometry();
      const int bw = ok->width(), bh = ok->height();
      EXPECT_EQ(memo, QRect(15, 15, 570, 300 - bh - 45));
      EXPECT_EQ(memo.bottom() + 1 + 15, ok->y()) << "15 pixels above the buttons";
      EXPECT_EQ(ok->y() + bh, 300 - 15);
      if (withCancel) {
        EXPECT_EQ(cancel->size(), ok->size());
        EXPECT_EQ(cancel->geometry().right() + 1, 600 - 15);
        EXPECT_EQ(cancel->y(), ok->y());
        EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - 5);
        EXPECT_EQ(ok->x(), 600 - 2 * bw - 20);
      } else {
        EXPECT_EQ(ok->geometry().right() + 1, 600 - 15);
      }
      EXPECT_TRUE(ok->isDefault());
      EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
      EXPECT_TRUE(Monospaced(MemoOf(window)->font()));
      EXPECT_EQ(MemoOf(window)->font().pointSize(), 10);
      window->reject();
    });
    EXPECT_FALSE(dialog.Execute());
  }
}

TEST(MemoDlg, EscapeWithoutModifiersCancelsWhereverTheFocusIs) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    const char* name;
    bool closes;
  };
  const Case cases[] = {
      {Qt::NoModifier, "Escape", true},
      {Qt::ShiftModifier, "Shift+Escape", false},
      {Qt::ControlModifier, "Ctrl+Escape", false},
      {Qt::AltModifier, "Alt+Escape", false},
  };
  for (const bool withCancel : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (withCancel ? "" : " without Cancel"));
      TVkMemoDlg dialog;
      dialog.SetShowCancelButton(withCancel);
      dialog.SetLines({QStringLiteral("linha")});
      bool stillOpen = false;
      ModalDriver driver;
      driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
        TVkCaseMemo* memo = MemoOf(window);
        ModalDriver::Activate(window);
        memo->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Escape, c.modifiers);
        stillOpen = window->isVisible();
        if (stillOpen) window->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
      });
      EXPECT_EQ(dialog.Execute(), !c.closes);
      EXPECT_EQ(stillOpen, !c.closes);
    }
  }
}

TEST(MemoDlg, LinesComeBackAsTypedNotAsWrapped) {
  TVkMemoDlg dialog;
  dialog.SetWidth(200);
  dialog.SetHeight(150);
  const QString longLine = QStringLiteral(
      "Uma linha bem mais longa do que a largura da caixa de texto, digitada de uma vez");
  ModalDriver driver;
  driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
    TVkCaseMemo* memo = MemoOf(window);
    EXPECT_TRUE(memo->WordWrap());
    QTest::keyClicks(memo, longLine);
    EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 1)
        << "the line is wrapped on screen";
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Lines(), QStringList{longLine});
}

TEST(MemoDlg, CaseRuleAppliesOnlyWhenConfirmed) {
  const QStringList lower{QStringLiteral("primeira linha"), QStringLiteral("ação")};
  const QStringList upper{QStringLiteral("PRIMEIRA LINHA"), QStringLiteral("AÇÃO")};
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    TVkMemoDlg dialog;
    dialog.SetCharCase(ecUppercase);
    dialog.SetLines(lower);
    ModalDriver driver;
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      EXPECT_EQ(MemoOf(window)->Lines(), upper) << "shown in upper case";
      window
          ->findChild<QPushButton*>(confirm ? QStringLiteral("OKButton")
                                            : QStringLiteral("CancelButton"))
          ->click();
    });
    EXPECT_EQ(dialog.Execute(), confirm);
    EXPECT_EQ(dialog.Lines(), confirm ? upper : lower);
  }
}

TEST(MemoDlg, TypedTextFollowsCaseAndMaxLength) {
  TVkMemoDlg dialog;
  dialog.SetCharCase(ecUppercase);
  dialog.SetMaxLength(6);
  ModalDriver driver;
  driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
    TVkCaseMemo* memo = MemoOf(window);
    Type(memo, QStringLiteral("ação"));
    QTest::keyClick(memo, Qt::Key_Return);
    Type(memo, QStringLiteral("xyz"));
    window->accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Lines(), (QStringList{QStringLiteral("AÇÃO"), QStringLiteral("X")}));
}

TEST(MemoDlg, ReadOnlyTextCannotChangeButOkStillCopiesIt) {
  TVkMemoDlg dialog;
  dialog.SetReadOnly(true);
  dialog.SetLines({QStringLiteral("Primeira linha"), QStringLiteral("Segunda linha")});
  ModalDriver driver;
  driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
    QTest::keyClicks(MemoOf(window), QStringLiteral("abc"));
    window->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Lines(),
            (QStringList{QStringLiteral("Primeira linha"), QStringLiteral("Segunda linha")}));
}

TEST(MemoDlg, CloseBoxCancels) {
  TVkMemoDlg dialog;
  dialog.SetLines({QStringLiteral("igual")});
  ModalDriver driver;
  driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
    Type(MemoOf(window), QStringLiteral("mudou"));
    window->close();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Lines(), QStringList{QStringLiteral("igual")});
}

}  // namespace
}  // namespace tillvox
