// The main window of TillvoxDemo: the printer model, the output device and
// the twelve serial parameters in labelled lists, thirteen buttons that each
// print a demonstration job, and a footer link. The selections are kept in a
// settings file beside the executable.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/VkComboBox.h"
#include "controls/VkLinkPanel.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "platform/IniFile.h"

namespace tillvox::demo {

// The maker's web address that the footer shows and opens.
inline constexpr char kMakerUrl[] = "https://tillvox.example/";
// The window's caption before the version is appended.
inline constexpr char kDesignCaption[] = "Korvadyne Zuzovuzodud :: TillvoxDemo";

// The settings file of an executable: its path with the extension replaced
// by ".ini" (appended when the name has none).
QString SettingsFileName(const QString& executable);

class TForm1 : public QWidget, public TDemoHost {
  Q_OBJECT

 public:
  // Reads the settings from the given file (by default the one beside the
  // running executable) and fills and restores the lists.
  explicit TForm1(const QString& settingsFile = QString(), QWidget* parent = nullptr);
  ~TForm1() override;

  // The labelled lists in the window's component order, which is also the
  // order of the keys in a new settings file.
  const std::array<TVkComboBox*, 14>& Lists() const { return lists_; }
  // The buttons in the order of the job table.
  const std::array<QPushButton*, 13>& Buttons() const { return buttons_; }

  TVkComboBox* cbxDriverName;
  TVkComboBox* cbxDeviceName;
  TVkComboBox* cbxSpeed;
  TVkComboBox* cbxParity;
  TVkComboBox* cbxDataBits;
  TVkComboBox* cbxStopBits;
  TVkComboBox* cbxTxContinueOnXOff;
  TVkComboBox* cbxOutXOnXOff;
  TVkComboBox* cbxInXOnXOff;
  TVkComboBox* cbxCTSHandshaking;
  TVkComboBox* cbxDSRHandshaking;
  TVkComboBox* cbxDSRSensitivity;
  TVkComboBox* cbxDTRControl;
  TVkComboBox* cbxRTSControl;
  QPushButton* btnFullExample;
  QPushButton* btnInitialize;
  QPushButton* btnBarCode;
  QPushButton* btnCode128;
  QPushButton* btnQRCode;
  QPushButton* btnAccents;
  QPushButton* btnCharsPerLine;
  QPushButton* btnSendBytes;
  QPushButton* btnSendText;
  QPushButton* btnLineFeed;
  QPushButton* btmCutter;
  QPushButton* btnDrawer;
  QPushButton* btnTextWithBreak;
  TVkLinkPanel* pnlFooter;

  // TDemoHost: the selections at the moment a job starts, and the dialogs.
  std::string ModelName() const override;
  std::string DeviceName() const override;
  std::array<uint8_t, 12> SerialSelections() const override;
  bool InputValue(const std::string& title, const std::string& caption, int32_t min, int32_t max,
                  int32_t& value) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& text) override;
  bool EditLines(const std::string& title, std::vector<std::string>& lines) override;

 protected:
  // FormClose: writes the selections. When the file cannot be written the
  // error box says so and the window stays open, so nothing is lost
  // silently; Abort in that box ends the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void FormCreate(const QString& settingsFile);
  void FillLists();
  void RestoreSelections();
  void FormClose();
  void RunJob(TDemoJob job);

  std::array<TVkComboBox*, 14> lists_{};
  std::array<QPushButton*, 13> buttons_{};
  // The settings file, read at creation; none when it could not be read, so
  // an unreadable file is never overwritten with defaults.
  std::unique_ptr<TIniFile> iniFile_;
  // A saved device the list could not show (a printer of a spooler that was
  // down at start, say): written back as it was unless the user picks another.
  QString unshownDevice_;
};

}  // namespace tillvox::demo
