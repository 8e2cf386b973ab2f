// The standard error boxes, and failures raised inside event handlers, which
// reach the unhandled-error box instead of unwinding through Qt.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "ModalDriver.h"
#include "controls/VkErrorBox.h"
#include "controls/VkLinkPanel.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace tillvox {
namespace {

using test::ModalDriver;

QPushButton* ButtonOf(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return qobject_cast<QPushButton*>(button);
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

TEST(ErrorBox, ShowsTheMessageWithOk) {
  ModalDriver driver;
  driver.On<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(box->text(), QStringLiteral("Não é permitido valor menor que 1."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    ASSERT_EQ(box->buttons().size(), 1);
    ButtonOf(box, QStringLiteral("&OK"))->click();
  });
  ShowErrorBox(nullptr, QStringLiteral("Não é permitido valor menor que 1."));
}

TEST(ErrorBox, UnhandledFailureOffersOkAndAbort) {
  struct Case {
    const char* choice;
    bool abort;
  };
  for (const Case& c : {Case{"&OK", false}, Case{"Abort", true}, Case{"Escape", false}}) {
    SCOPED_TRACE(c.choice);
    ModalDriver driver;
    driver.On<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
      EXPECT_EQ(box->text(), QStringLiteral("Impressora não registrada: X\n\n"
                                            "Press OK to ignore and risk data corruption.\n"
                                            "Press Abort to kill the program."));
      ASSERT_EQ(box->buttons().size(), 2);
      if (c.choice == std::string("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        ButtonOf(box, QString::fromUtf8(c.choice))->click();
      }
    });
    EXPECT_EQ(ShowUnhandledErrorBox(nullptr, QStringLiteral("Impressora não registrada: X")),
              c.abort);
  }
}

TEST(ErrorBox, BrokenTranslationOfTheAdviceStillShowsTheFailure) {
  lclstrconsts::RsPressOKToIgnoreAndRiskDataCorruptionPressAbortToK.SetValue("%d%d%d");
  ModalDriver driver;
  driver.On<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("falha"));
    box->buttons().front()->click();
  });
  ShowUnhandledErrorBox(nullptr, QStringLiteral("falha"));
  ResetResourceStrings();
}

TEST(ErrorBox, AbortEndsEveryRunningEventLoop) {
  QEventLoop outer;
  int inner = -1;
  QTimer::singleShot(0, &outer, [&] {
    QEventLoop nested;
    QTimer::singleShot(0, &nested, [] {
      ModalDriver driver;
      driver.On<QMessageBox>(
          [](QMessageBox* box) { ButtonOf(box, QStringLiteral("Abort"))->click(); });
      HandleException(std::make_exception_ptr(std::runtime_error("falha grave")));
    });
    inner = nested.exec();
  });
  EXPECT_EQ(outer.exec(), 1);
  EXPECT_EQ(inner, 1);
  // Leaving the application's loop clears the request, so the tests after
  // this one can run event loops again.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

TEST(ErrorBox, FailureInsideAnEventHandlerReachesTheUnhandledBox) {
  QWidget window;
  window.resize(200, 100);
  auto* panel = new TVkLinkPanel(&window);
  panel->setGeometry(0, 0, 200, 100);
  panel->SetURL(QStringLiteral("https://example.com"));
  int opened = 0;
  const auto previous = TVkLinkPanel::SetUrlOpener([&](const QString&) { ++opened; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  struct Case {
    std::function<void()> raise;
    QString message;
  };
  const Case cases[] = {
      {[] { throw Exception("Código de barras inválido: 12"); },
       QStringLiteral("Código de barras inválido: 12")},
      {[] { throw 42; }, QStringLiteral("Unknown error")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    panel->OnClick = [&](QObject*) { c.raise(); };
    ModalDriver driver;
    driver.On<QMessageBox>([&](QMessageBox* box) {
      EXPECT_TRUE(box->text().startsWith(c.message + QStringLiteral("\n\nPress OK")));
      ButtonOf(box, QStringLiteral("&OK"))->click();
    });
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(opened, 0) << "the click stopped at the failure";
  }
  // The window goes on working.
  panel->OnClick = nullptr;
  QTest::mouseClick(panel, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  TVkLinkPanel::SetUrlOpener(previous);
}

}  // namespace
}  // namespace tillvox
