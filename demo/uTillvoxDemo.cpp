#include "demo/uTillvoxDemo.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <exception>

#include "controls/VkDialogWindow.h"
#include "controls/VkErrorBox.h"
#include "controls/VkIntDlg.h"
#include "controls/VkMemoDlg.h"
#include "devices/VkSerialComm.h"
#include "platform/FileVersion.h"
#include "platform/Messages.h"
#include "platform/ResourceString.h"

namespace tillvox::demo {

namespace {

constexpr char kSection[] = "Form1";

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

QFont WindowFont(int pixels) {
  QFont font = WindowsFont("MS Sans Serif");
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

QString SettingsFileName(const QString& executable) {
  const QFileInfo info(executable);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf('.');
  const QString base = dot > 0 ? name.left(dot) : name;
  return info.path() + '/' + base + ".ini";
}

TForm1::TForm1(const QString& settingsFile, QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  CreateControls();
  FormCreate(settingsFile.isEmpty() ? SettingsFileName(Q(GetExecutableFileName())) : settingsFile);
}

TForm1::~TForm1() = default;  // FormDestroy: the settings object goes with the window

void TForm1::CreateControls() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(510, 450);
  setFont(WindowFont(11));
  QPalette face = palette();
  face.setColor(QPalette::Window, ColorToQColor(clBtnFace));
  setPalette(face);
  setAutoFillBackground(true);
  setWindowTitle(kDesignCaption);

  struct ListDesign {
    TVkComboBox** control;
    const char* name;
    const char* label;
    int left, top, width;
    bool serial;
  };
  // In component order (the key order of a new settings file).
  const ListDesign lists[] = {
      {&cbxDeviceName, "cbxDeviceName", "Dispositivo", 230, 35, 260, false},
      {&cbxDriverName, "cbxDriverName", "Modelo", 20, 35, 200, false},
      {&cbxSpeed, "cbxSpeed", "Velocidade", 20, 105, 130, true},
      {&cbxParity, "cbxParity", "Paridade", 160, 105, 110, true},
      {&cbxDataBits, "cbxDataBits", "Bits de dados", 280, 105, 100, true},
      {&cbxStopBits, "cbxStopBits", "Bits de parada", 390, 105, 100, true},
      {&cbxCTSHandshaking, "cbxCTSHandshaking", "Controle CTS", 20, 205, 80, true},
      {&cbxDSRHandshaking, "cbxDSRHandshaking", "Controle DSR", 110, 205, 80, true},
      {&cbxDSRSensitivity, "cbxDSRSensitivity", "Sensibilidade DSR", 200, 205, 110, true},
      {&cbxDTRControl, "cbxDTRControl", "Controle DTR", 320, 205, 80, true},
      {&cbxRTSControl, "cbxRTSControl", "Controle RTS", 410, 205, 80, true},
      {&cbxOutXOnXOff, "cbxOutXOnXOff", "XON/XOFF transmissão", 180, 155, 150, true},
      {&cbxTxContinueOnXOff, "cbxTxContinueOnXOff", "Continuar em XON/XOFF", 20, 155, 150, true},
      {&cbxInXOnXOff, "cbxInXOnXOff", "XON/XOFF recepção", 340, 155, 150, true},
  };
  for (size_t i = 0; i < std::size(lists); ++i) {
    const ListDesign& d = lists[i];
    auto* box = new TVkComboBox(this);
    box->setObjectName(d.name);
    box->SetStyle(csDropDownList);
    box->setGeometry(d.left, d.top, d.width, 21);
    box->SetLabelPos(poTopLeft);
    box->SetLabelCaption(QString::fromUtf8(d.label));
    if (d.serial) {
      box->SetColor(clCream);
      box->SetEnabledColor(clCream);
    }
    *d.control = box;
    lists_[i] = box;
  }
  cbxDriverName->SetSorted(true);

  struct ButtonDesign {
    QPushButton** control;
    const char* name;
    TDemoJob job;
    int left, top;
  };
  // In the order of the job table.
  const ButtonDesign buttons[] = {
      {&btnFullExample, "btnFullExample", TDemoJob::FullExample, 20, 270},
      {&btnInitialize, "btnInitialize", TDemoJob::Initialize, 139, 270},
      {&btnBarCode, "btnBarCode", TDemoJob::BarCode, 260, 270},
      {&btnCode128, "btnCode128", TDemoJob::Code128, 380, 270},
      {&btnQRCode, "btnQRCode", TDemoJob::QRCode, 20, 305},
      {&btnAccents, "btnAccents", TDemoJob::Accents, 140, 305},
      {&btnCharsPerLine, "btnCharsPerLine", TDemoJob::CharsPerLine, 260, 305},
      {&btnSendBytes, "btnSendBytes", TDemoJob::SendBytes, 380, 305},
      {&btnSendText, "btnSendText", TDemoJob::SendText, 20, 340},
      {&btnLineFeed, "btnLineFeed", TDemoJob::LineFeed, 140, 340},
      {&btmCutter, "btmCutter", TDemoJob::Cutter, 260, 340},
      {&btnDrawer, "btnDrawer", TDemoJob::Drawer, 380, 340},
      {&btnTextWithBreak, "btnTextWithBreak", TDemoJob::TextWithBreak, 20, 375},
  };
  for (size_t i = 0; i < std::size(buttons); ++i) {
    const ButtonDesign& d = buttons[i];
    auto* button = new QPushButton(QString::fromUtf8(DemoJobInfo(d.job).Caption), this);
    button->setObjectName(d.name);
    button->setGeometry(d.left, d.top, 110, 25);
    const TDemoJob job = d.job;
    connect(button, &QPushButton::clicked, this, [this, job] { RunJob(job); });
    *d.control = button;
    buttons_[i] = button;
  }
  QFont bold = btnFullExample->font();
  bold.setBold(true);
  btnFullExample->setFont(bold);

  pnlFooter = new TVkLinkPanel(this);
  pnlFooter->setObjectName("pnlFooter");
  pnlFooter->setGeometry(0, 450 - 30, 510, 30);
  pnlFooter->SetBevelInner(bvLowered);
  pnlFooter->SetBevelOuter(bvNone);
  pnlFooter->SetBorderWidth(5);
  pnlFooter->SetNormalColor(clBtnFace);
  pnlFooter->SetHotColor(clBtnFace);
  TVkFont normal{WindowFont(16), clWindowText};
  pnlFooter->SetNormalFont(normal);
  TVkFont hot = normal;
  hot.Font.setUnderline(true);
  hot.Color = clBlue;
  pnlFooter->SetHotFont(hot);
  pnlFooter->SetCaption(kMakerUrl);
  pnlFooter->SetURL(kMakerUrl);

  // Tab order: the lists 0 to 13, the buttons 14 to 25, btnTextWithBreak
  // after the footer (26), which takes no focus.
  QWidget* previous = nullptr;
  const std::array<QWidget*, 27> tabOrder = {
      cbxDriverName,     cbxDeviceName,       cbxSpeed,      cbxParity,     cbxDataBits,
      cbxStopBits,       cbxTxContinueOnXOff, cbxOutXOnXOff, cbxInXOnXOff,  cbxCTSHandshaking,
      cbxDSRHandshaking, cbxDSRSensitivity,   cbxDTRControl, cbxRTSControl, btnFullExample,
      btnInitialize,     btnBarCode,          btnCode128,    btnQRCode,     btnAccents,
      btnCharsPerLine,   btnSendBytes,        btnSendText,   btnLineFeed,   btmCutter,
      btnDrawer,         btnTextWithBreak};
  for (QWidget* w : tabOrder) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }

  // Centred on the screen at start, title bar included.
  CenterOnWorkArea(this);
}

void TForm1::FormCreate(const QString& settingsFile) {
  setWindowTitle(windowTitle() +
                 " :: " + Q(FormatVersion(GetFileVersion(GetExecutableFileName()), true)));
  try {
    iniFile_ = std::make_unique<TIniFile>(S(settingsFile));
  } catch (...) {
    // The window opens with the first-run selections and will not write over
    // the file it could not read. The error box waits for the event loop,
    // whose Abort then ends the program.
    QTimer::singleShot(0, this, [error = std::current_exception()] { HandleException(error); });
  }
  FillLists();
  RestoreSelections();
}

void TForm1::FillLists() {
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& model : models) {
    cbxDriverName->AddItem(Q(model.Name), reinterpret_cast<TItemObject>(model.Class));
  }
  for (const std::string& device : DemoDeviceNames()) cbxDeviceName->AddItem(Q(device), 0);

  const auto fill = [](TVkComboBox* box, uint8_t count, std::string (*label)(uint8_t)) {
    box->clear();
    for (uint8_t i = 0; i < count; ++i) box->AddItem(Q(label(i)), i);
  };
  fill(cbxSpeed, kSpeedCount, &SpeedToStr);
  fill(cbxParity, kParityCount, &ParityToStr);
  fill(cbxDataBits, kDataBitsCount, &DataBitsToStr);
  fill(cbxStopBits, kStopBitsCount, &StopBitsToStr);
  for (TVkComboBox* box : {cbxTxContinueOnXOff, cbxOutXOnXOff, cbxInXOnXOff, cbxCTSHandshaking,
                           cbxDSRHandshaking, cbxDSRSensitivity}) {
    fill(box, kFlagStateCount, &FlagStateToStr);
  }
  fill(cbxDTRControl, kDTRControlCount, &DTRControlToStr);
  fill(cbxRTSControl, kRTSControlCount, &RTSControlToStr);
}

void TForm1::RestoreSelections() {
  for (TVkComboBox* box : lists_) {
    if (box->count() == 0) continue;
    const QString value =
        iniFile_ ? Q(iniFile_->ReadString(kSection, S(box->objectName()), "")) : QString();
    // The first item with exactly that text; a value that names none falls
    // back to the first item.
    int found = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0 && !value.isEmpty()) {
      // A file written before a label was translated names the item by the
      // label's source wording ("Odd" for "Ímpar").
      ForEachResourceString([&](const std::string& id, const std::string& source) {
        if (found < 0 && Q(source) == value) {
          found = box->findText(Q(FindResourceString(id)->Value()),
                                Qt::MatchExactly | Qt::MatchCaseSensitive);
        }
        return std::string();
      });
    }
    box->setCurrentIndex(found >= 0 ? found : 0);
    if (box == cbxDeviceName && found < 0 && !value.isEmpty()) unshownDevice_ = value;
  }
  // Only a choice made in the list replaces the saved device.
  connect(cbxDeviceName, &QComboBox::activated, this, [this] { unshownDevice_.clear(); });
}

void TForm1::FormClose() {
  if (!iniFile_) return;
  for (TVkComboBox* box : lists_) {
    const bool keep = box == cbxDeviceName && !unshownDevice_.isEmpty() && box->currentIndex() == 0;
    iniFile_->WriteString(kSection, S(box->objectName()),
                          S(keep ? unshownDevice_ : box->currentText()));
  }
  iniFile_->UpdateFile();
}

void TForm1::closeEvent(QCloseEvent* event) {
  try {
    FormClose();
    event->accept();
  } catch (...) {
    event->ignore();
    HandleException(std::current_exception());
  }
}

void TForm1::RunJob(TDemoJob job) {
  // Failures reach the standard error box; the window stays usable.
  RunGuarded([this, job] { RunDemoJob(job, *this); });
}

std::string TForm1::ModelName() const { return S(cbxDriverName->currentText()); }
std::string TForm1::DeviceName() const { return S(cbxDeviceName->currentText()); }

std::array<uint8_t, 12> TForm1::SerialSelections() const {
  std::array<uint8_t, 12> ordinals{};
  const TVkComboBox* const fields[12] = {cbxSpeed,          cbxParity,           cbxDataBits,
                                         cbxStopBits,       cbxTxContinueOnXOff, cbxOutXOnXOff,
                                         cbxInXOnXOff,      cbxCTSHandshaking,   cbxDSRHandshaking,
                                         cbxDSRSensitivity, cbxDTRControl,       cbxRTSControl};
  for (size_t i = 0; i < ordinals.size(); ++i) {
    ordinals[i] = static_cast<uint8_t>(fields[i]->SelectedObject());
  }
  return ordinals;
}

bool TForm1::InputValue(const std::string& title, const std::string& caption, int32_t min,
                        int32_t max, int32_t& value) {
  return TVkIntDlg::InputValue(Q(title), Q(caption), min, max, value);
}

bool TForm1::InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  QInputDialog dialog(this);
  dialog.setWindowTitle(Q(caption));
  dialog.setLabelText(Q(prompt));
  dialog.setTextValue(Q(text));
  dialog.setOkButtonText(Q(lclstrconsts::RsMbOK.Value()));
  dialog.setCancelButtonText(Q(lclstrconsts::RsMbCancel.Value()));
  if (dialog.exec() != QDialog::Accepted) return false;
  text = S(dialog.textValue());
  return true;
}

bool TForm1::EditLines(const std::string& title, std::vector<std::string>& lines) {
  TVkMemoDlg dialog;
  dialog.SetTitle(Q(title));
  for (const std::string& line : lines) dialog.Lines().append(Q(line));
  dialog.SetWidth(kMemoWidth);
  dialog.SetHeight(kMemoHeight);
  dialog.SetScrollBars(ssVertical);
  if (!dialog.Execute()) return false;
  lines.clear();
  for (const QString& line : dialog.Lines()) lines.push_back(S(line));
  return true;
}

}  // namespace tillvox::demo
