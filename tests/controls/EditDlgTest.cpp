// The integer dialog driven as a user would: its layout, the normalising of
// the text on leaving the field, the refusals shown in the error box with the
// window staying open, and the InputValue functions with their bounds.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ModalDriver.h"
#include "controls/VkIntDlg.h"
#include "platform/Messages.h"
#include "support/WindowChecks.h"

namespace tillvox {
namespace {

using test::ExpectFrameCentred;
using test::ModalDriver;

struct Parts {
  TVkDialogWindow* window;
  TVkLabel* label;
  QLineEdit* edit;
  QPushButton* ok;
  QPushButton* cancel;
};

Parts PartsOf(TVkDialogWindow* window) {
  return {window, window->findChild<TVkLabel*>(QStringLiteral("Label")),
          window->findChild<QLineEdit*>(QStringLiteral("Edit")),
          window->findChild<QPushButton*>(QStringLiteral("OKButton")),
          window->findChild<QPushButton*>(QStringLiteral("CancelButton"))};
}

// Replaces the text as a user would: select all, type.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

TEST(IntDlg, LayoutWithAndWithoutCaption) {
  for (const QString& caption : {QStringLiteral("Comprimento"), QString()}) {
    SCOPED_TRACE(caption.toStdString());
    TVkIntDlg dialog;
    EXPECT_EQ(dialog.Title(), QStringLiteral("Valor"));
    EXPECT_EQ(dialog.EditWidth(), 60);
    dialog.SetTitle(QStringLiteral("Code128"));
    dialog.SetCaption(caption);
    dialog.SetValue(44);
    ModalDriver driver;
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      const Parts p = PartsOf(window);
      EXPECT_EQ(window->windowTitle(), QStringLiteral("Code128"));
      EXPECT_EQ(p.edit->text(), QStringLiteral("44"));
      EXPECT_EQ(p.edit->selectedText(), QStringLiteral("44")) << "typing replaces the value";
      EXPECT_EQ(p.label->text(), caption);
      const int lw = p.label->width(), eh = p.edit->height();
      const int bw = p.ok->width(), bh = p.ok->height();
      EXPECT_EQ(p.cancel->size(), p.ok->size());
      if (caption.isEmpty()) {
        EXPECT_EQ(lw, 0);
        EXPECT_EQ(p.edit->x(), 10);
      } else {
        EXPECT_EQ(p.label->size(), p.label->sizeHint());
        EXPECT_EQ(p.edit->x(), 10 + lw + 5);
      }
      EXPECT_EQ(p.label->x(), 10);
      EXPECT_EQ(p.edit->y(), 10);
      // The client area is as wide as the wider of the two rows; with no
      // caption and 60 pixels of edit box that is the row of buttons.
      const int clientWidth = std::max(lw + 5 + 60 + 20, 2 * bw + 25);
      EXPECT_EQ(window->size(), QSize(clientWidth, 10 + eh + 10 + bh + 10));
      EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
      ExpectFrameCentred(window);
      EXPECT_EQ(p.label->y(), 10 + (eh - p.label->height()) / 2);
      EXPECT_EQ(p.edit->geometry().right() + 1, clientWidth - 10);
      EXPECT_EQ(p.ok->y(), 10 + eh + 10);
      EXPECT_EQ(p.cancel->y(), p.ok->y());
      EXPECT_EQ(p.cancel->geometry().right() + 1, clientWidth - 10);
      EXPECT_EQ(p.ok->geometry().right() + 1, p.cancel->x() - 5);
      EXPECT_TRUE(p.ok->isDefault());
      p.cancel->click();
    });
    EXPECT_FALSE(dialog.Execute());
  }
}

TEST(IntDlg, LeavingTheFieldNormalisesWholeNumbersOnly) {
  TVkIntDlg dialog;
  ModalDriver driver;
  driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
    const Parts p = PartsOf(window);
    ModalDriver::Activate(window);
    Retype(p.edit, QStringLiteral("0012"));
    QTest::keyClick(p.edit, Qt::Key_Tab);
    EXPECT_EQ(p.edit->text(), QStringLiteral("12"));

    Retype(p.edit, QStringLiteral("+7"));
    p.ok->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(p.edit->text(), QStringLiteral("7"));

    Retype(p.edit, QStringLiteral("abc"));
    p.cancel->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::activeModalWidget(), window) << "no message on leaving";
    p.cancel->click();
  });
  EXPECT_FALSE(dialog.Execute());
}

// Presses OK with the text, expects the error box with the message, closes it
// and checks the window is still open with the text selected in the edit box.
void ExpectRefusal(ModalDriver& driver, const QString& text, const QString& message) {
  driver.On<TVkDialogWindow>([text](TVkDialogWindow* window) {
    const Parts p = PartsOf(window);
    ModalDriver::Activate(window);
    Retype(p.edit, text);
    QTest::mouseClick(p.ok, Qt::LeftButton);
  });
  driver.On<QMessageBox>([message](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(box->text(), message);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("&OK"));
    box->buttons().front()->click();
  });
  driver.On<TVkDialogWindow>([text](TVkDialogWindow* window) {
    const Parts p = PartsOf(window);
    ModalDriver::Activate(window);
    EXPECT_TRUE(window->isVisible()) << "the window stays open";
    EXPECT_EQ(p.edit->text(), text);
    EXPECT_EQ(p.edit->selectedText(), text);
    EXPECT_EQ(window->focusWidget(), p.edit);
  });
}

TEST(IntDlg, RefusedNumbersKeepTheWindowOpen) {
  struct Case {
    const char* name;
    bool checkMin, checkMax;
    const char* text;
    const char* message;
    int32_t valueAfter;  // Value holds the refused number when it converted
  };
  const Case cases[] = {
      {"below minimum", true, true, "0", "Não é permitido valor menor que 1.", 0},
      {"above maximum", true, true, "101", "Não é permitido valor maior que 100.", 101},
      {"not a number", true, true, "12a", "\"12a\" is an invalid integer", 50},
      {"empty", false, false, "", "\"\" is an invalid integer", 50},
      {"too big for 32 bits", false, false, "2147483648", "\"2147483648\" is an invalid integer",
       50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVkIntDlg dialog;
    dialog.SetMinValue(1);
    dialog.SetMaxValue(100);
    dialog.SetCheckMin(c.checkMin);
    dialog.SetCheckMax(c.checkMax);
    dialog.SetValue(50);
    ModalDriver driver;
    ExpectRefusal(driver, QString::fromUtf8(c.text), QString::fromUtf8(c.message));
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      EXPECT_EQ(dialog.Value(), c.valueAfter);
      PartsOf(window).cancel->click();
    });
    EXPECT_FALSE(dialog.Execute()) << "Cancel after a refusal";
    EXPECT_EQ(dialog.Value(), c.valueAfter);
  }
}

TEST(IntDlg, BoundsAcceptTheirOwnLimits) {
  struct Case {
    bool checkMin, checkMax;
    int32_t min, max;
    const char* text;
    int32_t accepted;
  };
  const Case cases[] = {
      {true, false, 1, 0, "1", 1},
      {false, true, 0, 100, "100", 100},
      {false, false, 1, 100, "-5", -5},
      {true, true, 1, 100, " +0042", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TVkIntDlg dialog;
    dialog.SetCheckMin(c.checkMin);
    dialog.SetCheckMax(c.checkMax);
    dialog.SetMinValue(c.min);
    dialog.SetMaxValue(c.max);
    ModalDriver driver;
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      const Parts p = PartsOf(window);
      p.edit->setText(QString::fromUtf8(c.text));
      QTest::keyClick(p.edit, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Value(), c.accepted);
  }
}

// The overload of InputValue that the value's type picks.
template <class Value>
bool Ask(Value& value) {
  return TVkIntDlg::InputValue(QStringLiteral("QRCode"), QStringLiteral("Tamanho máximo"), value);
}

TEST(IntDlg, SixteenBitInputValueRefusesOutOfRangeAndKeepsTheCallersValue) {
  uint16_t size = 500;
  {
    ModalDriver driver;
    driver.On<TVkDialogWindow>([](TVkDialogWindow* window) {
      EXPECT_EQ(window->windowTitle(), QStringLiteral("QRCode"));
      EXPECT_EQ(PartsOf(window).label->text(), QStringLiteral("Tamanho máximo"));
      EXPECT_EQ(PartsOf(window).edit->text(), QStringLiteral("500"));
    });
    ExpectRefusal(driver, QStringLiteral("65536"),
                  QStringLiteral("Não é permitido valor maior que 65535."));
    ExpectRefusal(driver, QStringLiteral("-1"),
                  QStringLiteral("Não é permitido valor menor que 0."));
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      EXPECT_EQ(size, 500) << "unchanged while the window is open";
      QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(Ask(size));
    EXPECT_EQ(size, 500);
  }
  {
    ModalDriver driver;
    ExpectRefusal(driver, QStringLiteral("65536"),
                  QStringLiteral("Não é permitido valor maior que 65535."));
    driver.On<TVkDialogWindow>([](TVkDialogWindow* window) {
      Retype(PartsOf(window).edit, QStringLiteral("65535"));
      PartsOf(window).ok->click();
    });
    EXPECT_TRUE(Ask(size));
    EXPECT_EQ(size, 65535);
  }
}

TEST(IntDlg, FullRangeInputValueTakesEveryThirtyTwoBitNumber) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t length = 44;
    ModalDriver driver;
    driver.On<TVkDialogWindow>([&](TVkDialogWindow* window) {
      EXPECT_EQ(PartsOf(window).edit->text(), QStringLiteral("44"));
      Retype(PartsOf(window).edit, QString::fromUtf8(c.text));
      PartsOf(window).ok->click();
    });
    EXPECT_TRUE(Ask(length));
    EXPECT_EQ(length, c.value);
  }
  // One past the range fails in the conversion, not in a bound check.
  int32_t length = 44;
  ModalDriver driver;
  ExpectRefusal(driver, QStringLiteral("2147483648"),
                QStringLiteral("\"2147483648\" is an invalid integer"));
  driver.On<TVkDialogWindow>([](TVkDialogWindow* window) { window->close(); });
  EXPECT_FALSE(Ask(length));
  EXPECT_EQ(length, 44);
}

TEST(IntDlg, EqualBoundsCheckNothing) {
  int32_t value = 3;
  ModalDriver driver;
  driver.On<TVkDialogWindow>([](TVkDialogWindow* window) {
    Retype(PartsOf(window).edit, QStringLiteral("-999"));
    PartsOf(window).ok->click();
  });
  EXPECT_TRUE(TVkIntDlg::InputValue(QStringLiteral("Valor"), QString(), 0, 0, value));
  EXPECT_EQ(value, -999);
}

TEST(IntDlg, MessagesAreTheCurrentTranslations) {
  vkeditdlg::SMaxIntError.SetValue("Valor acima de %d!");
  lclstrconsts::RsMtError.SetValue("Erro");
  lclstrconsts::RsMbOK.SetValue("&Certo");
  lclstrconsts::RsMbCancel.SetValue("Cancelar");
  int32_t value = 1;
  ModalDriver driver;
  driver.On<TVkDialogWindow>([](TVkDialogWindow* window) {
    EXPECT_EQ(PartsOf(window).ok->text(), QStringLiteral("&Certo"));
    EXPECT_EQ(PartsOf(window).cancel->text(), QStringLiteral("Cancelar"));
    Retype(PartsOf(window).edit, QStringLiteral("11"));
    PartsOf(window).ok->click();
  });
  driver.On<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Erro"));
    EXPECT_EQ(box->text(), QStringLiteral("Valor acima de 10!"));
    EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("&Certo"));
    box->buttons().front()->click();
  });
  driver.On<TVkDialogWindow>([](TVkDialogWindow* window) { PartsOf(window).cancel->click(); });
  const bool result = TVkIntDlg::InputValue(QStringLiteral("Valor"), QString(), 1, 10, value);
  ResetResourceStrings();
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace tillvox
