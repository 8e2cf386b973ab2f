// The printer facade TTillvox, the registry of printer models and the base
// driver TTillvoxGeneric with the two generic plain-text models.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/TillvoxStatus.h"
#include "devices/VkSerialComm.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/Stream.h"

namespace tillvox {

enum TTillvoxFontWidth : uint8_t { fwNormal = 0, fwCondensed = 1, fwExpanded = 2 };
enum TCode128Subset : uint8_t { csA = 0, csB = 1, csC = 2 };
enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of font styles, held as the bit values of TFontStyle.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(TFontStyle style) : bits_(style) {}  // NOLINT(google-explicit-constructor)
  static constexpr TFontStyles FromBits(uint8_t bits) {
    TFontStyles s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(TFontStyle style) const { return (bits_ & style) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr TFontStyles operator+(TFontStyles other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  uint8_t bits_ = 0;
};

constexpr TFontStyles operator+(TFontStyle a, TFontStyle b) {
  return TFontStyles(a) + TFontStyles(b);
}

class TTillvox;
class TTillvoxGeneric;

// A registered printer model: what the registry keeps of a driver class.
// Its display name is asked of the class, without an instance.
struct TTillvoxPrinterClass {
  std::string (*GetName)();
  std::unique_ptr<TTillvoxGeneric> (*Create)(TTillvox& owner);
};

// The class reference of a driver class D (one object per class, so
// references compare by address).
template <class D>
const TTillvoxPrinterClass& PrinterClassOf() {
  static const TTillvoxPrinterClass cls{&D::GetName,
                                        [](TTillvox& owner) -> std::unique_ptr<TTillvoxGeneric> {
                                          return std::make_unique<D>(owner);
                                        }};
  return cls;
}

// One entry of GetPrinterNames: a display name and its class.
struct TPrinterNameEntry {
  std::string Name;
  const TTillvoxPrinterClass* Class;
};

// Appends a class to the registry (after the built-in models).
void RegisterPrinter(const TTillvoxPrinterClass& cls);
// The first registered class whose display name equals the name, ignoring the
// case of ASCII letters only. Raises "Impressora não registrada:" otherwise.
const TTillvoxPrinterClass& FindPrinterClass(const std::string& name);
// Appends one entry per registered class, in registry order; does not clear.
void GetPrinterNames(std::vector<TPrinterNameEntry>& list);

// The bytes that SendBytes sends for comma-separated byte codes (values
// outside 0..255 skipped); raises the invalid-integer error on a token that is
// not an integer. Lets a caller check a user's codes before opening a device.
std::string ParseByteCodes(std::string_view codes);

// What Open makes of a device name, found without opening anything: a
// network printer, an installed spooler printer, an existing path (a file,
// a port, a device; a port name is never created), or a new file.
enum class TDeviceKind : uint8_t { Network, Printer, Existing, NewFile };
TDeviceKind DeviceKindOf(const std::string& name);

// "impresso", "retido", "cancelado" or "falhou", with the spooler's reason.
std::string JobEndText(const spooler::TJobEnd& end);

// Whether a device name could only mean a spooler printer: not a path (no
// "/"), not an existing file, not a serial port name ("COM1"), not the
// demonstration's print-to-file entry in angle brackets ("<Arquivo>").
bool CouldOnlyBeAPrinter(const std::string& name);

namespace tillvoxstr {
extern TResourceString SSpoolerDown;
extern TResourceString SGenericXColumns;
extern TResourceString SDefaultTitle;
extern TResourceString SPrinterNotReg;
extern TResourceString SInvalidBarcode;
extern TResourceString SPrinterNotOpen;
extern TResourceString SShortWrite;
extern TResourceString SNoStatusDevice;
extern TResourceString SNoStatusModel;
extern TResourceString SInvalidStatus;
extern TResourceString SShortWriteWhy;
}  // namespace tillvoxstr

// Base of every printer model: a plain-text printer that understands nothing
// but text and line ends. Models override only what their printer does
// differently.
class TTillvoxGeneric {
 public:
  explicit TTillvoxGeneric(TTillvox& owner);
  virtual ~TTillvoxGeneric();
  TTillvoxGeneric(const TTillvoxGeneric&) = delete;
  TTillvoxGeneric& operator=(const TTillvoxGeneric&) = delete;

  // The virtual operations, in slot order (the display name, GetName, is a
  // static function of every registrable class).
  virtual std::string GetInitCommand() const;
  virtual std::string GetCodePageCommand() const;
  virtual std::string GetLineBreak() const;
  virtual void Open();
  virtual void Close();
  virtual void Initialize();
  virtual void NewLine();
  virtual uint8_t GetCharsPerLine(TTillvoxFontWidth width) const = 0;
  virtual uint8_t GetCode128MaxLength(TCode128Subset subset) const;
  virtual void SetFontStyles(TFontStyles styles);
  virtual void SetFontWidth(TTillvoxFontWidth width);
  virtual void SetAlignment(TAlignment alignment);
  virtual void WriteRaw(const std::string& text);
  virtual void PrintText(const std::string& text, uint8_t lineBreaks);
  virtual void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable);
  virtual void PrintQRCode(const std::string& data);
  virtual void LineFeed(uint8_t count);
  virtual void CutPaper();
  virtual void OpenDrawer();
  // Asks the printer for its status. The base model has no way to ask and
  // raises, as does a device that cannot answer (a file, a spooler queue).
  virtual TPrinterStatus ReadStatus();

  // Opens the driver on a stream the caller supplies (tests, benchmarks, or
  // an application with an output of its own). An open output is closed
  // first.
  void OpenStream(std::unique_ptr<TStream> stream);
  bool IsOpen() const { return Stream != nullptr; }

  // Writes the bytes to the output in one write of exactly their length.
  // Raises when the output is closed or takes fewer bytes than given.
  void WriteBytes(const std::string& bytes);
  // The width commands of the SI/DC2 family.
  static std::string GetFontWidthCommand(TTillvoxFontWidth width);
  // The data part of a Code 128 command whose code set is announced inside
  // the data: prefix, then A/B and the data, or C and one byte per digit pair.
  static std::string PrepareCode128(const std::string& data, TCode128Subset subset, char prefix);
  // A 16-bit value as two bytes, low byte first.
  static std::string Word16LE(uint16_t value);

 protected:
  // Raises unless the output is open on a device that answers.
  void CheckCanAnswer() const;
  // Sends a real-time request (not part of the receipt, so not reported to
  // OnWrite) after discarding stale input, and returns the answer of
  // exactly length bytes; empty when it did not come within the owner's
  // StatusTimeoutMs.
  std::string Ask(const std::string& request, size_t length);

  TTillvox& Owner;
  int32_t SavedPrinterIndex = 0;
  std::unique_ptr<TStream> Stream;

 private:
  bool opened_on_device_ = false;
};

class TTillvoxGeneric40 : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

class TTillvoxGeneric48 : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

// The one object through which an application prints a receipt.
class TTillvox {
 public:
  TTillvox();
  ~TTillvox();
  TTillvox(const TTillvox&) = delete;
  TTillvox& operator=(const TTillvox&) = delete;

  std::string GetDriverName() const;
  // Replaces the driver by a new one of the named model; on an unknown name
  // raises and keeps the current driver.
  void SetDriverName(const std::string& name);
  TTillvoxGeneric& Driver() const { return *driver_; }
  const TTillvoxPrinterClass& DriverClass() const { return *driver_class_; }

  void Open();
  // Opens the driver on a stream of the caller's (see TTillvoxGeneric).
  void OpenStream(std::unique_ptr<TStream> stream);
  void Close();
  void Initialize();
  void NewLine();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const;
  uint8_t GetCode128MaxLength(TCode128Subset subset) const;
  void SetFontStyles(TFontStyles styles);
  void SetFontWidth(TTillvoxFontWidth width);
  void SetAlignment(TAlignment alignment);
  // Converts the text to Windows-1252 (UTF-8 expected; anything else is taken
  // as Windows-1252 already) and prints it followed by lineBreaks line ends.
  void Print(const std::string& text, uint8_t lineBreaks);
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable);
  void PrintQRCode(const std::string& data);
  void LineFeed(uint8_t count);
  void CutPaper();
  void OpenDrawer();
  // Writes the bytes exactly as given, bypassing every driver.
  void SendText(const std::string& text);
  // Parses comma-separated byte codes and sends them in one write; false when
  // there was nothing to send.
  bool SendBytes(const std::string& codes);
  // After Close: follows the spooler job of the last Open until it is
  // printed, canceled or failed, or the time-out passes (spooler::
  // WaitForJob). Bytes to a port, a file or a network printer have arrived
  // once Close returned: Printed.
  spooler::TJobEnd WaitForJob(std::chrono::milliseconds timeout) const;
  // The printer's status, read from the open device (a serial port or a
  // network printer). A printer that does not answer gives a record with
  // Answered false; a garbled answer raises "resposta inválida".
  TPrinterStatus ReadStatus();

 private:
  friend class TTillvoxGeneric;
  int32_t spooler_job_ = 0;  // the spooler's number of the last Open's job
  std::unique_ptr<TTillvoxGeneric> driver_;
  const TTillvoxPrinterClass* driver_class_ = nullptr;

 public:
  std::string DeviceName;
  TVkSerialCommParams SerialParams;
  std::string Title;
  // How long ReadStatus waits for each answer, in milliseconds.
  uint32_t StatusTimeoutMs = 1000;
  // Called with the bytes of every write that reached the output, in order:
  // a copy of the job for whoever needs one (the receipt preview).
  std::function<void(const std::string& bytes)> OnWrite;
};

}  // namespace tillvox
