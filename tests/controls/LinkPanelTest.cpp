// The link panel on real widgets: hot and normal appearance, clicks that open
// the URL through a replaceable opener, the accelerator, and what follows the
// parent's colour and font.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "controls/VkLinkPanel.h"

namespace tillvox {
namespace {

class LinkPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = TVkLinkPanel::SetUrlOpener(
        [this](const QString& url) { events.push_back("open " + url.toStdString()); });
    window.resize(510, 450);
    panel = new TVkLinkPanel(&window);
    panel->setGeometry(0, 420, 510, 30);
    panel->OnClick = [this](QObject* sender) {
      EXPECT_EQ(sender, panel);
      events.push_back("click");
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { TVkLinkPanel::SetUrlOpener(previous_); }

  void Enter() {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 425), QPointF(5, 425));
    QApplication::sendEvent(panel, &enter);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
  }
  QColor TextColour() const {
    return panel->palette().color(QPalette::Active, QPalette::WindowText);
  }

  QWidget window;
  TVkLinkPanel* panel = nullptr;
  std::vector<std::string> events;

 private:
  TVkLinkPanel::TUrlOpener previous_;
};

TEST_F(LinkPanelTest, HotWhileThePointerIsOver) {
  EXPECT_FALSE(panel->Hot());
  EXPECT_EQ(panel->NormalColor(), clBtnFace);
  EXPECT_EQ(panel->HotColor(), clBtnFace);
  EXPECT_EQ(panel->WindowState(), wsMaximized);
  EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
  const QColor normalText = TextColour();
  bool hotDuringOnMouseEnter = true;
  panel->OnMouseEnter = [&](QObject*) { hotDuringOnMouseEnter = panel->Hot(); };
  bool hotDuringOnMouseLeave = false;
  panel->OnMouseLeave = [&](QObject*) { hotDuringOnMouseLeave = panel->Hot(); };

  Enter();
  EXPECT_TRUE(panel->Hot());
  EXPECT_FALSE(hotDuringOnMouseEnter) << "OnMouseEnter comes before the hot state";
  EXPECT_TRUE(panel->font().underline());
  EXPECT_EQ(TextColour(), QColor(0, 0, 255));
  EXPECT_EQ(panel->Color(), clBtnFace);
  EXPECT_EQ(panel->palette().color(QPalette::Window),
            QGuiApplication::palette().color(QPalette::Active, QPalette::Button));

  Leave();
  EXPECT_FALSE(panel->Hot());
  EXPECT_TRUE(hotDuringOnMouseLeave) << "OnMouseLeave comes before the normal state";
  EXPECT_FALSE(panel->font().underline());
  EXPECT_EQ(TextColour(), normalText);
  EXPECT_EQ(panel->Color(), clBtnFace);
}

TEST_F(LinkPanelTest, ClickRaisesOnClickBeforeOpeningTheUrl) {
  panel->SetURL(QStringLiteral("https://www.example.com.br"));
  QTest::mouseClick(panel, Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "open https://www.example.com.br"}));

  events.clear();
  panel->SetURL(QString());
  QTest::mouseClick(panel, Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>{"click"}) << "an empty URL opens nothing";

  events.clear();
  QTest::mouseClick(panel, Qt::RightButton);
  EXPECT_TRUE(events.empty());
}

TEST_F(LinkPanelTest, AcceleratorClicksWithoutAlt) {
  panel->SetCaption(QStringLiteral("&Site do fabricante"));
  panel->SetURL(QStringLiteral("www.example.com"));
  QPushButton button(QStringLiteral("Completo"), &window);
  button.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button.setFocus();

  QTest::keyClick(&button, Qt::Key_S);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "open www.example.com"}));
  events.clear();
  QTest::keyClick(&button, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "open www.example.com"}));

  events.clear();
  panel->setEnabled(false);
  QTest::keyClick(&button, Qt::Key_S);
  EXPECT_TRUE(events.empty()) << "a disabled panel does not click";
}

TEST_F(LinkPanelTest, NormalAndHotWritesApplyTheAppearance) {
  EXPECT_TRUE(panel->ParentColor());
  EXPECT_TRUE(panel->ParentFont());

  panel->SetNormalColor(clBtnFace);
  EXPECT_TRUE(panel->ParentColor()) << "writing the current value changes nothing";

  panel->SetNormalColor(clCream);
  EXPECT_FALSE(panel->ParentColor());
  EXPECT_EQ(panel->Color(), clCream);
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 251, 240));

  TVkFont normal = panel->NormalFont();
  normal.Font = WindowsFont(QStringLiteral("MS Sans Serif"));
  normal.Font.setPixelSize(16);
  TVkFont hot = normal;
  hot.Font.setUnderline(true);
  hot.Color = clBlue;
  panel->SetNormalFont(normal);
  panel->SetHotFont(hot);
  EXPECT_FALSE(panel->ParentFont());
  EXPECT_EQ(panel->font().pixelSize(), 16);
  EXPECT_FALSE(panel->font().underline());

  panel->SetHotColor(clWhite);
  Enter();
  EXPECT_EQ(panel->Color(), clWhite);
  EXPECT_TRUE(panel->font().underline());
  EXPECT_EQ(panel->font().pixelSize(), 16);
}

TEST_F(LinkPanelTest, WritingTheSameNormalFontStillStopsFollowingTheParent) {
  panel->SetNormalFont(panel->NormalFont());
  EXPECT_FALSE(panel->ParentFont());
}

TEST_F(LinkPanelTest, NormalColourAndFontFollowTheParentWhileTheyMay) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(10, 20, 30));
  window.setPalette(palette);
  EXPECT_EQ(panel->NormalColor(), 0x1E140A);

  QFont big = window.font();
  big.setPixelSize(30);
  window.setFont(big);
  EXPECT_EQ(panel->NormalFont().Font.pixelSize(), 30);
  EXPECT_EQ(panel->font().pixelSize(), 30) << "shown through Qt's own inheritance";
  EXPECT_NE(panel->HotFont().Font.pixelSize(), 30);

  // Once the panel has its own colour and font, the parent's no longer count.
  panel->SetNormalColor(clCream);
  panel->SetNormalFont(panel->NormalFont());
  palette.setColor(QPalette::Window, QColor(1, 2, 3));
  window.setPalette(palette);
  big.setPixelSize(12);
  window.setFont(big);
  EXPECT_EQ(panel->NormalColor(), clCream);
  EXPECT_EQ(panel->NormalFont().Font.pixelSize(), 30);
}

}  // namespace
}  // namespace tillvox
