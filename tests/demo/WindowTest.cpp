// The main window of TillvoxDemo with real widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "demo/TillvoxDemoApp.h"
#include "demo/uTillvoxDemo.h"
#include "devices/VkSerialComm.h"
#include "localization/VkTranslation.h"
#include "platform/Printers.h"
#include "support/PrivateCups.h"
#include "support/WindowChecks.h"

namespace tillvox::demo {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the action on the next modal window that opens (a dialog or an error
// box), from inside its event loop.
void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start();
}

// The text of the error box that opens next, which is then answered with OK.
struct ErrorBoxWatch {
  QString title, text;
  bool seen = false;
  ErrorBoxWatch() {
    OnNextModal([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << "not an error box: " << modal->metaObject()->className();
      seen = true;
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) {
        if (b->text().remove('&') == "OK") b->click();
      }
    });
  }
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tillvox-win-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ini_ = (dir_ / "TillvoxDemo.ini").string();
    oldCwd_ = std::filesystem::current_path();
    // "<Arquivo>" is a file name relative to the working folder.
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
  }
  void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  static void Select(TVkComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
  }
  std::filesystem::path dir_, oldCwd_;
  std::string ini_;
};

TEST_F(WindowTest, ListsAreFilledAndTheModelsSorted) {
  TForm1 form(QString::fromStdString(ini_));
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  std::sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
    return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name),
                                                  Qt::CaseInsensitive) < 0;
  });
  ASSERT_EQ(form.cbxDriverName->count(), 30);
  EXPECT_EQ(form.cbxDriverName->itemText(0), "Bematech MP-2500 TH");
  for (int i = 0; i < form.cbxDriverName->count(); ++i) {
    EXPECT_EQ(form.cbxDriverName->itemText(i).toStdString(), models[i].Name);
    EXPECT_EQ(form.cbxDriverName->itemData(i).value<TItemObject>(),
              reinterpret_cast<TItemObject>(models[i].Class));
  }

  ASSERT_GE(form.cbxDeviceName->count(), 10);
  QStringList fixed{"<Arquivo>"};
  for (int i = 1; i <= 9; ++i) fixed << QString("COM%1").arg(i);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(form.cbxDeviceName->itemText(i), fixed[i]);

  const struct {
    TVkComboBox* box;
    uint8_t count;
    std::string (*label)(uint8_t);
  } serial[] = {
      {form.cbxSpeed, 15, &SpeedToStr},
      {form.cbxParity, 6, &ParityToStr},
      {form.cbxDataBits, 6, &DataBitsToStr},
      {form.cbxStopBits, 4, &StopBitsToStr},
      {form.cbxTxContinueOnXOff, 3, &FlagStateToStr},
      {form.cbxOutXOnXOff, 3, &FlagStateToStr},
      {form.cbxInXOnXOff, 3, &FlagStateToStr},
      {form.cbxCTSHandshaking, 3, &FlagStateToStr},
      {form.cbxDSRHandshaking, 3, &FlagStateToStr},
      {form.cbxDSRSensitivity, 3, &FlagStateToStr},
      {form.cbxDTRControl, 4, &DTRControlToStr},
      {form.cbxRTSControl, 5, &RTSControlToStr},
  };
  for (const auto& s : serial) {
    SCOPED_TRACE(s.box->objectName().toStdString());
    ASSERT_EQ(s.box->count(), s.count);
    for (uint8_t i = 0; i < s.count; ++i) {
      EXPECT_EQ(s.box->itemText(i).toStdString(), s.label(i));
      s.box->setCurrentIndex(i);
      EXPECT_EQ(s.box->SelectedObject(), i);
    }
  }
}

// With the real metrics of the font this machine gives the window, every item
// of every list fits the list's text field, and the window is centred with
// its title bar.
TEST_F(WindowTest, EveryListItemFitsItsListAndTheWindowIsCentred) {
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  test::ExpectFrameCentred(&form);
  const QList<TVkComboBox*> lists = form.findChildren<TVkComboBox*>();
  ASSERT_EQ(lists.size(), 14);
  for (TVkComboBox* box : lists) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    // The style draws the current item one pixel inside the field on each side.
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width() -
        2;
    const QFontMetrics metrics(box->font());
    for (int i = 0; i < box->count(); ++i) {
      EXPECT_LE(metrics.horizontalAdvance(box->itemText(i)), room)
          << box->objectName().toStdString() << ": \"" << box->itemText(i).toStdString() << "\" in "
          << QFontInfo(box->font()).family().toStdString();
    }
  }
}

TEST_F(WindowTest, FirstRunDefaultsAndTheNewSettingsFile) {
  {
    TForm1 form(QString::fromStdString(ini_));
    EXPECT_EQ(form.cbxDriverName->currentText(), "Bematech MP-2500 TH");
    EXPECT_EQ(form.cbxDeviceName->currentText(), "<Arquivo>");
    EXPECT_EQ(form.SerialSelections(), (std::array<uint8_t, 12>{}));
    for (TVkComboBox* box : form.Lists()) {
      if (box != form.cbxDriverName && box != form.cbxDeviceName) {
        EXPECT_EQ(box->currentText(), "Padrão") << box->objectName().toStdString();
      }
    }
    EXPECT_FALSE(std::filesystem::exists(ini_));  // read at creation, written at close
    form.show();
    EXPECT_TRUE(form.close());
  }
  EXPECT_EQ(ReadFile(ini_),
            "[Form1]\r\n"
            "cbxDeviceName=<Arquivo>\r\n"
            "cbxDriverName=Bematech MP-2500 TH\r\n"
            "cbxSpeed=Padrão\r\n"
            "cbxParity=Padrão\r\n"
            "cbxDataBits=Padrão\r\n"
            "cbxStopBits=Padrão\r\n"
            "cbxCTSHandshaking=Padrão\r\n"
            "cbxDSRHandshaking=Padrão\r\n"
            "cbxDSRSensitivity=Padrão\r\n"
            "cbxDTRControl=Padrão\r\n"
            "cbxRTSControl=Padrão\r\n"
            "cbxOutXOnXOff=Padrão\r\n"
            "cbxTxContinueOnXOff=Padrão\r\n"
            "cbxInXOnXOff=Padrão\r\n");
}

TEST_F(WindowTest, RestoresByTextFallsBackAndKeepsTheRestOfTheFile) {
  WriteIni(
      "[Other]\r\nkept=yes\r\n\r\n[FORM1]\r\nCBXSPEED=9600\r\ncbxParity=Odd\r\n"
      "cbxDataBits=9\r\ncbxDriverName=Modelo retirado\r\ncbxDeviceName=COM3\r\n"
      "cbxRTSControl=Alternar\r\ncbxStopBits=\r\nmine=1\r\n");
  {
    TForm1 form(QString::fromStdString(ini_));
    EXPECT_EQ(form.cbxSpeed->currentText(), "9600");
    EXPECT_EQ(form.cbxParity->currentText(), "Ímpar");     // the label's source wording
    EXPECT_EQ(form.cbxDataBits->currentText(), "Padrão");  // names no item
    EXPECT_EQ(form.cbxDriverName->currentText(), "Bematech MP-2500 TH");  // model gone
    EXPECT_EQ(form.cbxDeviceName->currentText(), "COM3");
    EXPECT_EQ(form.cbxRTSControl->currentText(), "Alternar");
    EXPECT_EQ(form.SerialSelections(),
              (std::array<uint8_t, 12>{7, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
    form.cbxSpeed->setCurrentIndex(form.cbxSpeed->findText("19200"));
    form.show();
    EXPECT_TRUE(form.close());
  }
  const std::string text = ReadFile(ini_);
  EXPECT_NE(text.find("[Other]\r\nkept=yes\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CBXSPEED=19200\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("mine=1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cbxDriverName=Bematech MP-2500 TH\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cbxInXOnXOff=Padrão\r\n"), std::string::npos) << text;  // unchanged, written
}

TEST_F(WindowTest, SavedDeviceItCouldNotShowIsWrittenBackUnlessAnotherIsChosen) {
  // A printer of a spooler that was down at start is not in the list; the
  // window shows the first device but must not lose the user's printer.
  const struct {
    const char* chosen;  // picked in the list by the user, or nothing
    const char* saved;
  } cases[] = {{nullptr, "Balcao"}, {"COM2", "COM2"}, {"<Arquivo>", "<Arquivo>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen : "(nothing)");
    WriteIni("[FORM1]\r\ncbxDeviceName=Balcao\r\n");
    {
      TForm1 form(QString::fromStdString(ini_));
      EXPECT_EQ(form.cbxDeviceName->currentText(), "<Arquivo>");
      if (c.chosen) {
        Select(form.cbxDeviceName, c.chosen);
        emit form.cbxDeviceName->activated(form.cbxDeviceName->currentIndex());
      }
      form.show();
      EXPECT_TRUE(form.close());
    }
    const std::string text = ReadFile(ini_);
    EXPECT_NE(text.find(std::string("cbxDeviceName=") + c.saved + "\r\n"), std::string::npos)
        << text;
  }
}

TEST_F(WindowTest, CaptionCarriesTheVersionOfTheExecutable) {
  TForm1 form(QString::fromStdString(ini_));
  EXPECT_EQ(form.windowTitle(), "Korvadyne Zuzovuzodud :: TillvoxDemo :: 1.0.1.0");
  EXPECT_EQ(form.size(), QSize(510, 450));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST_F(WindowTest, ButtonsRunTheirJobsIntoTheFileDevice) {
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  Select(form.cbxDriverName, "ESC/POS 48 colunas");
  const struct {
    QPushButton* button;
    std::string bytes;
  } cases[] = {
      {form.btnDrawer, std::string("\x1b\x70\x00\x64\x64", 5)},
      {form.btnInitialize, std::string("\x1b\x40\x1b\x74\x10\x1b\x21\x00", 8)},
      {form.btmCutter, std::string("\x1d\x56\x00", 3)},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(ReadFile("<Arquivo>"), c.bytes) << c.button->objectName().toStdString();
  }
  // The button captions come from the job table.
  EXPECT_EQ(form.btnCharsPerLine->text(), "Nº colunas");
  EXPECT_EQ(form.btmCutter->text(), "Cortar papel");
}

TEST_F(WindowTest, DialogJobsAskThroughTheDialogs) {
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  Select(form.cbxDriverName, "Genérica 48 colunas");

  // QR size typed into the integer dialog.
  OnNextModal([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("10");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QTest::mouseClick(form.btnQRCode, Qt::LeftButton);
  EXPECT_EQ(ReadFile("<Arquivo>"), "QRCode 10 bytes\r\n3526121234\r\n");

  // A Code 128 length above 255 is refused by the dialog, which stays open.
  ErrorBoxWatch* refused = nullptr;
  OnNextModal([&refused](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("256");
    refused = new ErrorBoxWatch;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::filesystem::remove("<Arquivo>");
  QTest::mouseClick(form.btnCode128, Qt::LeftButton);
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->seen);
  EXPECT_EQ(refused->text, "Não é permitido valor maior que 255.");
  delete refused;
  EXPECT_FALSE(std::filesystem::exists("<Arquivo>"));  // cancelled: nothing opened

  // The text query, answered with accented text.
  OnNextModal([](QWidget* dialog) {
    auto* query = qobject_cast<QInputDialog*>(dialog);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Enviar texto");
    EXPECT_EQ(query->labelText(), "Digite o texto");
    EXPECT_EQ(query->textValue(), "Texto para teste");
    query->setTextValue("Olá");
    query->accept();
  });
  QTest::mouseClick(form.btnSendText, Qt::LeftButton);
  EXPECT_EQ(ReadFile("<Arquivo>"), "Ol\xe1\r\n");

  // The memo dialog with its three lines, confirmed as they are.
  OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Texto longo");
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->isDefault()) b->click();
    }
  });
  QTest::mouseClick(form.btnTextWithBreak, Qt::LeftButton);
  EXPECT_EQ(ReadFile("<Arquivo>"), "Primeira linha\r\nSegunda linha\r\nTerceira linha\r\n");
}

TEST_F(WindowTest, FailingJobShowsTheErrorBoxAndTheWindowStaysUsable) {
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  Select(form.cbxDriverName, "ESC/POS 48 colunas");
  std::filesystem::create_directory("<Arquivo>");  // cannot be opened as a file
  {
    ErrorBoxWatch box;
    QTest::mouseClick(form.btnDrawer, Qt::LeftButton);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Erro");
    EXPECT_TRUE(box.text.startsWith("Não é possível abrir o arquivo \"<Arquivo>\": "))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Pressione OK para ignorar com risco de corrupção de dados."));
    EXPECT_TRUE(box.text.endsWith("Pressione Abortar para encerrar o programa."));
  }
  EXPECT_TRUE(form.isVisible());
  std::filesystem::remove("<Arquivo>");
  QTest::mouseClick(form.btnDrawer, Qt::LeftButton);
  EXPECT_EQ(ReadFile("<Arquivo>"), std::string("\x1b\x70\x00\x64\x64", 5));
}

TEST_F(WindowTest, UnwritableSettingsFileKeepsTheWindowOpenWithThePortugueseError) {
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  std::filesystem::create_directory(ini_);  // a folder cannot be replaced by the file
  std::ofstream((std::filesystem::path(ini_) / "inside").string()) << "x";
  {
    ErrorBoxWatch box;
    EXPECT_FALSE(form.close());
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "Erro");
    EXPECT_TRUE(box.text.startsWith(
        QString::fromStdString("Não é possível criar o arquivo \"" + ini_ + "\": ")))
        << box.text.toStdString();
  }
  EXPECT_TRUE(form.isVisible());
  std::filesystem::remove_all(ini_);
  EXPECT_TRUE(form.close());
  EXPECT_NE(ReadFile(ini_).find("cbxDriverName=Bematech MP-2500 TH\r\n"), std::string::npos);
}

TEST_F(WindowTest, UnreadableSettingsFileIsReportedAndNeverOverwritten) {
  std::filesystem::create_directory(ini_);
  ErrorBoxWatch box;
  TForm1 form(QString::fromStdString(ini_));
  form.show();
  QTRY_VERIFY_WITH_TIMEOUT(box.seen, 5000);
  EXPECT_TRUE(box.text.startsWith(
      QString::fromStdString("Não é possível abrir o arquivo \"" + ini_ + "\": ")))
      << box.text.toStdString();
  EXPECT_EQ(form.cbxDeviceName->currentText(), "<Arquivo>");
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(std::filesystem::is_directory(ini_));
}

TEST_F(WindowTest, InstalledPrinterIsOfferedRestoredAndPrintedTo) {
  test::PrivateCups cups;
  cups.AddRawQueue("Caixa");
  Printer().Refresh();
  WriteIni("[Form1]\r\ncbxDeviceName=Caixa\r\ncbxDriverName=ESC/POS 48 colunas\r\n");
  {
    TForm1 form(QString::fromStdString(ini_));
    form.show();
    ASSERT_EQ(form.cbxDeviceName->count(), 11);
    EXPECT_EQ(form.cbxDeviceName->itemText(10), "Caixa");
    EXPECT_EQ(form.cbxDeviceName->currentText(), "Caixa");  // filled before restoring
    QTest::mouseClick(form.btnDrawer, Qt::LeftButton);
    std::string bytes, title;
    ASSERT_TRUE(cups.WaitForJob(Printer().JobId(), bytes, title));
    EXPECT_EQ(bytes, std::string("\x1b\x70\x00\x64\x64", 5));
    EXPECT_EQ(title, "Impressão em bobina");
  }
  cups.Stop();
  Printer().Refresh();
}

TEST(SettingsFileName, BesideTheExecutableWithIni) {
  EXPECT_EQ(SettingsFileName("/opt/tv/TillvoxDemo"), "/opt/tv/TillvoxDemo.ini");
  EXPECT_EQ(SettingsFileName("/opt/tv/TillvoxDemo.bin"), "/opt/tv/TillvoxDemo.ini");
  EXPECT_EQ(SettingsFileName("/opt/t.v/Demo"), "/opt/t.v/Demo.ini");
  EXPECT_EQ(SettingsFileName("/opt/tv/.hidden"), "/opt/tv/.hidden.ini");
}

TEST(QtTranslations, LoadedWhenPresentAndAMissingFileIsNoError) {
  EXPECT_FALSE(LoadQtTranslations(*QCoreApplication::instance(), "/nonexistent-folder"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
      << "qt6-translations-l10n is installed by scripts/install-deps.sh";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
}

}  // namespace
}  // namespace tillvox::demo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  tillvox::ApplyEmbeddedTranslations();
  tillvox::demo::TTillvoxDemoApp app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
