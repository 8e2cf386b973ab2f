// Tillvox from C#: receipt printers through the C interface (P/Invoke over
// libtillvox_c.so.1 on Linux, tillvox.dll on Windows).
//
//   using (var p = new Tillvox.Printer("Epson TM-T20", "/dev/usb/lp0")) {
//     p.Initialize();
//     p.Print("Olá", 1);
//     p.CutPaper();
//     p.Close();
//   }
//
// Every failure throws Tillvox.TillvoxException with the library's
// Portuguese message.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Tillvox {

public enum FontWidth { Normal = 0, Condensed = 1, Expanded = 2 }
public enum Alignment { Left = 0, Right = 1, Center = 2 }
[Flags]
public enum FontStyles { None = 0, Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 }
public enum Code128Subset { A = 0, B = 1, C = 2 }
public enum BarcodeKind { EAN13, EAN8, UPCA, UPCE, Code39, ITF, Codabar, Code93 }
public enum BarcodeText { None = 0, Above = 1, Below = 2, Both = 3 }
public enum Dithering { Diffusion = 0, Threshold = 1 }
public enum CodePage { Windows1252, PC437, PC850, PC858, PC860 }
public enum RuleStyle { Single = 0, Double = 1 }
public enum CutKind { Full = 0, Partial = 1 }
public enum QRErrorLevel { L = 0, M = 1, Q = 2, H = 3 }

// One column of Printer.PrintRow: a width in characters (0: what the other
// columns leave of the line) and the alignment of its cells.
[StructLayout(LayoutKind.Sequential)]
public struct Column {
  public int Width;
  public Alignment Alignment;
  public Column(int width, Alignment alignment) { Width = width; Alignment = alignment; }
}

// A failed call: the library's message and its status code.
public class TillvoxException : Exception {
  public int Status { get; private set; }
  public TillvoxException(string message, int status) : base(message) { Status = status; }
}

// A registered model and its figures.
public struct ModelInfo {
  public string Name;
  public int ColumnsNormal, ColumnsCondensed, ColumnsExpanded;
  public int Code128MaxA, Code128MaxB, Code128MaxC;
  public int PrintableDots;
}

[StructLayout(LayoutKind.Sequential)]
public struct PrinterStatus {
  public int Answered, Online, CoverOpen, PaperNearEnd, PaperOut, DrawerOpen;
  public int RecoverableError, UnrecoverableError, CutterError, Ready;
}

internal static class Native {
#if WINDOWS
  const string Lib = "tillvox";  // tillvox.dll
#else
  const string Lib = "tillvox_c";  // libtillvox_c.so
#endif

  [StructLayout(LayoutKind.Sequential)]
  internal struct RawModelInfo {
    public IntPtr Name;
    public int ColumnsNormal, ColumnsCondensed, ColumnsExpanded;
    public int Code128MaxA, Code128MaxB, Code128MaxC;
    public int PrintableDots;
  }

  [DllImport(Lib)] internal static extern int tillvox_version(out IntPtr version);
  [DllImport(Lib)] internal static extern IntPtr tillvox_thread_error();
  [DllImport(Lib)] internal static extern IntPtr tillvox_last_error(IntPtr printer);
  [DllImport(Lib)] internal static extern int tillvox_model_count(out int count);
  [DllImport(Lib)] internal static extern int tillvox_model_at(int index, out RawModelInfo info);
  [DllImport(Lib)] internal static extern int tillvox_model_find(byte[] name, out RawModelInfo info);
  [DllImport(Lib)] internal static extern int tillvox_set_server(byte[] server);
  [DllImport(Lib)] internal static extern int tillvox_create(byte[] model, out IntPtr printer);
  [DllImport(Lib)] internal static extern int tillvox_free(IntPtr printer);
  [DllImport(Lib)] internal static extern int tillvox_get_model(IntPtr p, out RawModelInfo info);
  [DllImport(Lib)] internal static extern int tillvox_set_title(IntPtr p, byte[] title);
  [DllImport(Lib)] internal static extern int tillvox_set_serial(IntPtr p, byte[] name, byte[] value);
  [DllImport(Lib)] internal static extern int tillvox_set_status_timeout(IntPtr p, uint ms);
  [DllImport(Lib)] internal static extern int tillvox_open(IntPtr p, byte[] device);
  [DllImport(Lib)] internal static extern int tillvox_open_memory(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_close(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_memory_bytes(IntPtr p, byte[] buffer, UIntPtr size, out UIntPtr length);
  [DllImport(Lib)] internal static extern int tillvox_preview_png(IntPtr p, byte[] path);
  [DllImport(Lib)] internal static extern int tillvox_initialize(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_new_line(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_line_feed(IntPtr p, int count);
  [DllImport(Lib)] internal static extern int tillvox_cut_paper(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_open_drawer(IntPtr p);
  [DllImport(Lib)] internal static extern int tillvox_set_font_styles(IntPtr p, int styles);
  [DllImport(Lib)] internal static extern int tillvox_set_font_width(IntPtr p, int width);
  [DllImport(Lib)] internal static extern int tillvox_set_alignment(IntPtr p, int alignment);
  [DllImport(Lib)] internal static extern int tillvox_print(IntPtr p, byte[] text, int lineBreaks);
  [DllImport(Lib)] internal static extern int tillvox_print_code128(IntPtr p, byte[] data, int subset, int humanReadable);
  [DllImport(Lib)] internal static extern int tillvox_print_qrcode(IntPtr p, byte[] data);
  [DllImport(Lib)] internal static extern int tillvox_print_barcode(IntPtr p, int kind, byte[] data, int height, int moduleWidth, int text);
  [DllImport(Lib)] internal static extern int tillvox_print_pdf417(IntPtr p, byte[] data, int columns, int level, int moduleWidth, int rowHeight);
  [DllImport(Lib)] internal static extern int tillvox_print_image_file(IntPtr p, byte[] path, int dithering, int scaleUp);
  [DllImport(Lib)] internal static extern int tillvox_print_image_data(IntPtr p, byte[] data, UIntPtr size, int dithering, int scaleUp);
  [DllImport(Lib)] internal static extern int tillvox_set_code_page(IntPtr p, int page);
  [DllImport(Lib)] internal static extern int tillvox_send_raw(IntPtr p, byte[] bytes, UIntPtr size);
  [DllImport(Lib)] internal static extern int tillvox_send_bytes(IntPtr p, byte[] codes, out int sent);
  [DllImport(Lib)] internal static extern int tillvox_read_status(IntPtr p, out PrinterStatus status);
  [DllImport(Lib)] internal static extern int tillvox_print_danfe(IntPtr p, byte[] xml, UIntPtr length, int summary);
  [DllImport(Lib)] internal static extern int tillvox_columns(IntPtr p, out int columns);
  [DllImport(Lib)] internal static extern int tillvox_print_wrapped(IntPtr p, byte[] text, int lineBreaks);
  [DllImport(Lib)] internal static extern int tillvox_set_columns(IntPtr p, Column[] columns, int count);
  [DllImport(Lib)] internal static extern int tillvox_print_row(IntPtr p, IntPtr[] cells, int count);
  [DllImport(Lib)] internal static extern int tillvox_print_rule(IntPtr p, int style);
  [DllImport(Lib)] internal static extern int tillvox_set_text_size(IntPtr p, int width, int height);
  [DllImport(Lib)] internal static extern int tillvox_set_inverted(IntPtr p, int inverted);
  [DllImport(Lib)] internal static extern int tillvox_print_qrcode_options(IntPtr p, byte[] data, int moduleSize, int level);
  [DllImport(Lib)] internal static extern int tillvox_cut_paper_as(IntPtr p, int kind);

  // A zero-terminated UTF-8 copy of a string.
  internal static byte[] Utf8(string text) {
    if (text == null) throw new ArgumentNullException("text");
    byte[] bytes = Encoding.UTF8.GetBytes(text);
    Array.Resize(ref bytes, bytes.Length + 1);
    return bytes;
  }

  internal static string FromUtf8(IntPtr text) {
    if (text == IntPtr.Zero) return "";
    int length = 0;
    while (Marshal.ReadByte(text, length) != 0) ++length;
    byte[] bytes = new byte[length];
    Marshal.Copy(text, bytes, 0, length);
    return Encoding.UTF8.GetString(bytes);
  }

  internal static ModelInfo Cooked(RawModelInfo raw) {
    return new ModelInfo {
      Name = FromUtf8(raw.Name), ColumnsNormal = raw.ColumnsNormal,
      ColumnsCondensed = raw.ColumnsCondensed, ColumnsExpanded = raw.ColumnsExpanded,
      Code128MaxA = raw.Code128MaxA, Code128MaxB = raw.Code128MaxB,
      Code128MaxC = raw.Code128MaxC, PrintableDots = raw.PrintableDots
    };
  }

  internal static void Check(int status) {
    if (status != 0) throw new TillvoxException(FromUtf8(tillvox_thread_error()), status);
  }
}

// The library as a whole.
public static class Library {
  public static string Version {
    get {
      IntPtr version;
      Native.Check(Native.tillvox_version(out version));
      return Native.FromUtf8(version);
    }
  }

  public static ModelInfo[] Models() {
    int count;
    Native.Check(Native.tillvox_model_count(out count));
    var models = new ModelInfo[count];
    for (int i = 0; i < count; ++i) {
      Native.RawModelInfo raw;
      Native.Check(Native.tillvox_model_at(i, out raw));
      models[i] = Native.Cooked(raw);
    }
    return models;
  }

  public static ModelInfo FindModel(string name) {
    Native.RawModelInfo raw;
    Native.Check(Native.tillvox_model_find(Native.Utf8(name), out raw));
    return Native.Cooked(raw);
  }

  public static void SetServer(string server) {
    Native.Check(Native.tillvox_set_server(Native.Utf8(server)));
  }
}

// A printer of a model, opened on a device (or on memory).
public sealed class Printer : IDisposable {
  IntPtr handle;

  public Printer(string model) {
    Native.Check(Native.tillvox_create(Native.Utf8(model), out handle));
  }

  public Printer(string model, string device) : this(model) {
    try {
      Open(device);
    } catch {
      Dispose();
      throw;
    }
  }

  ~Printer() { Release(); }

  // Frees the printer; an output still open is closed without reporting.
  public void Dispose() {
    Release();
    GC.SuppressFinalize(this);
  }

  void Release() {
    if (handle != IntPtr.Zero) {
      Native.tillvox_free(handle);
      handle = IntPtr.Zero;
    }
  }

  void Check(int status) {
    if (status != 0) throw new TillvoxException(Native.FromUtf8(Native.tillvox_last_error(handle)), status);
  }

  public ModelInfo Model {
    get {
      Native.RawModelInfo raw;
      Check(Native.tillvox_get_model(handle, out raw));
      return Native.Cooked(raw);
    }
  }
  public void SetTitle(string title) { Check(Native.tillvox_set_title(handle, Native.Utf8(title))); }
  public void SetSerial(string parameter, string value) {
    Check(Native.tillvox_set_serial(handle, Native.Utf8(parameter), Native.Utf8(value)));
  }
  public void SetStatusTimeout(uint milliseconds) { Check(Native.tillvox_set_status_timeout(handle, milliseconds)); }
  public void Open(string device) { Check(Native.tillvox_open(handle, Native.Utf8(device))); }
  public void OpenMemory() { Check(Native.tillvox_open_memory(handle)); }
  public void Close() { Check(Native.tillvox_close(handle)); }

  public byte[] MemoryBytes() {
    UIntPtr length;
    int status = Native.tillvox_memory_bytes(handle, null, UIntPtr.Zero, out length);
    if (status != 0 && status != 4) Check(status);
    var bytes = new byte[(long)length.ToUInt64()];
    Check(Native.tillvox_memory_bytes(handle, bytes, length, out length));
    return bytes;
  }

  public void PreviewPng(string path) { Check(Native.tillvox_preview_png(handle, Native.Utf8(path))); }
  public void Initialize() { Check(Native.tillvox_initialize(handle)); }
  public void NewLine() { Check(Native.tillvox_new_line(handle)); }
  public void LineFeed(int count) { Check(Native.tillvox_line_feed(handle, count)); }
  public void CutPaper() { Check(Native.tillvox_cut_paper(handle)); }
  public void OpenDrawer() { Check(Native.tillvox_open_drawer(handle)); }
  public void SetFontStyles(FontStyles styles) { Check(Native.tillvox_set_font_styles(handle, (int)styles)); }
  public void SetFontWidth(FontWidth width) { Check(Native.tillvox_set_font_width(handle, (int)width)); }
  public void SetAlignment(Alignment alignment) { Check(Native.tillvox_set_alignment(handle, (int)alignment)); }
  public void Print(string text, int lineBreaks) { Check(Native.tillvox_print(handle, Native.Utf8(text), lineBreaks)); }
  public void PrintCode128(string data, Code128Subset subset, bool humanReadable) {
    Check(Native.tillvox_print_code128(handle, Native.Utf8(data), (int)subset, humanReadable ? 1 : 0));
  }
  public void PrintQRCode(string data) { Check(Native.tillvox_print_qrcode(handle, Native.Utf8(data))); }
  public void PrintBarcode(BarcodeKind kind, string data, int height = 80, int moduleWidth = 2,
                           BarcodeText text = BarcodeText.Below) {
    Check(Native.tillvox_print_barcode(handle, (int)kind, Native.Utf8(data), height, moduleWidth, (int)text));
  }
  public void PrintPDF417(string data, int columns = 0, int errorLevel = 1, int moduleWidth = 3,
                          int rowHeight = 3) {
    Check(Native.tillvox_print_pdf417(handle, Native.Utf8(data), columns, errorLevel, moduleWidth, rowHeight));
  }
  public void PrintImage(string path, Dithering dithering = Dithering.Diffusion, bool scaleUp = false) {
    Check(Native.tillvox_print_image_file(handle, Native.Utf8(path), (int)dithering, scaleUp ? 1 : 0));
  }
  public void PrintImage(byte[] data, Dithering dithering = Dithering.Diffusion, bool scaleUp = false) {
    Check(Native.tillvox_print_image_data(handle, data, (UIntPtr)data.Length, (int)dithering, scaleUp ? 1 : 0));
  }
  public void SetCodePage(CodePage page) { Check(Native.tillvox_set_code_page(handle, (int)page)); }
  public void SendRaw(byte[] bytes) { Check(Native.tillvox_send_raw(handle, bytes, (UIntPtr)bytes.Length)); }
  public bool SendBytes(string codes) {
    int sent;
    Check(Native.tillvox_send_bytes(handle, Native.Utf8(codes), out sent));
    return sent != 0;
  }
  // Layout: characters on a line at the current font width and text size.
  public int Columns {
    get {
      int columns;
      Check(Native.tillvox_columns(handle, out columns));
      return columns;
    }
  }
  public void PrintWrapped(string text, int lineBreaks = 1) {
    Check(Native.tillvox_print_wrapped(handle, Native.Utf8(text), lineBreaks));
  }
  public void SetColumns(params Column[] columns) {
    Check(Native.tillvox_set_columns(handle, columns, columns.Length));
  }
  public void PrintRow(params string[] cells) {
    // Each cell as a zero-terminated UTF-8 copy the library reads during the call.
    var pointers = new IntPtr[cells.Length];
    try {
      for (int i = 0; i < cells.Length; ++i) {
        byte[] bytes = Native.Utf8(cells[i]);
        pointers[i] = Marshal.AllocHGlobal(bytes.Length);
        Marshal.Copy(bytes, 0, pointers[i], bytes.Length);
      }
      Check(Native.tillvox_print_row(handle, pointers, cells.Length));
    } finally {
      foreach (IntPtr pointer in pointers) {
        if (pointer != IntPtr.Zero) Marshal.FreeHGlobal(pointer);
      }
    }
  }
  public void PrintRule(RuleStyle style = RuleStyle.Single) { Check(Native.tillvox_print_rule(handle, (int)style)); }
  public void SetTextSize(int width, int height) { Check(Native.tillvox_set_text_size(handle, width, height)); }
  public void SetInverted(bool inverted) { Check(Native.tillvox_set_inverted(handle, inverted ? 1 : 0)); }
  public void PrintQRCode(string data, int moduleSize, QRErrorLevel level) {
    Check(Native.tillvox_print_qrcode_options(handle, Native.Utf8(data), moduleSize, (int)level));
  }
  public void CutPaper(CutKind kind) { Check(Native.tillvox_cut_paper_as(handle, (int)kind)); }

  // The DANFE NFC-e of an NFC-e's XML (the file's bytes, File.ReadAllBytes),
  // as `tillvox danfe` prints it; summary leaves out the items.
  public void PrintDanfe(byte[] xml, bool summary = false) {
    if (xml == null) throw new ArgumentNullException("xml");
    Check(Native.tillvox_print_danfe(handle, xml, (UIntPtr)xml.Length, summary ? 1 : 0));
  }
  public void PrintDanfe(string xml, bool summary = false) {
    if (xml == null) throw new ArgumentNullException("xml");
    PrintDanfe(Encoding.UTF8.GetBytes(xml), summary);
  }

  public PrinterStatus ReadStatus() {
    PrinterStatus status;
    Check(Native.tillvox_read_status(handle, out status));
    return status;
  }
}

}  // namespace Tillvox
