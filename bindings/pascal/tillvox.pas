{ Tillvox from Pascal: receipt printers through the C interface
  (libtillvox_c.so.1 on Linux, tillvox.dll on Windows). The same source
  compiles with Free Pascal and Delphi.

    P := TTillvoxPrinter.Create('Epson TM-T20', '/dev/usb/lp0');
    try
      P.Initialize;
      P.Print('Olá', 1);
      P.CutPaper;
      P.Close;
    finally
      P.Free;
    end;

  Every failure raises ETillvoxError with the library's Portuguese message.
  Texts are UTF-8 (UTF8String). }
unit tillvox;

{$IFDEF FPC}{$MODE DELPHI}{$H+}{$ENDIF}

interface

uses SysUtils;

const
{$IFDEF MSWINDOWS}
  TillvoxLibrary = 'tillvox.dll';
{$ELSE}
  TillvoxLibrary = 'libtillvox_c.so.1';
{$ENDIF}

  TILLVOX_OK = 0;
  TILLVOX_FAILED = 1;
  TILLVOX_BAD_ARGUMENT = 2;
  TILLVOX_BAD_HANDLE = 3;
  TILLVOX_BUFFER_TOO_SMALL = 4;
  TILLVOX_UNAVAILABLE = 5;

  fwNormal = 0; fwCondensed = 1; fwExpanded = 2;
  taLeftJustify = 0; taRightJustify = 1; taCenter = 2;
  fsBold = 1; fsItalic = 2; fsUnderline = 4; fsStrikeOut = 8;
  csA = 0; csB = 1; csC = 2;
  bkEAN13 = 0; bkEAN8 = 1; bkUPCA = 2; bkUPCE = 3; bkCode39 = 4; bkITF = 5;
  bkCodabar = 6; bkCode93 = 7;
  btNone = 0; btAbove = 1; btBelow = 2; btBoth = 3;
  dtDiffusion = 0; dtThreshold = 1;
  cpWindows1252 = 0; cpPC437 = 1; cpPC850 = 2; cpPC858 = 3; cpPC860 = 4;
  rsSingle = 0; rsDouble = 1;
  ckFull = 0; ckPartial = 1;
  qlLevelL = 0; qlLevelM = 1; qlLevelQ = 2; qlLevelH = 3;

type
  TTillvoxModelInfo = record
    Name: PAnsiChar;
    ColumnsNormal, ColumnsCondensed, ColumnsExpanded: Int32;
    Code128MaxA, Code128MaxB, Code128MaxC: Int32;
    PrintableDots: Int32;
  end;

  { One column of PrintRow: a width in characters (0: what the other
    columns leave of the line) and the alignment of its cells. }
  TTillvoxColumn = record
    Width, Alignment: Int32;
  end;

  TTillvoxStatus = record
    Answered, Online, CoverOpen, PaperNearEnd, PaperOut, DrawerOpen: Int32;
    RecoverableError, UnrecoverableError, CutterError, Ready: Int32;
  end;

  { A failed call: Message is the library's, Status its code. }
  ETillvoxError = class(Exception)
  private
    FStatus: Integer;
  public
    constructor CreateStatus(const AMessage: string; AStatus: Integer);
    property Status: Integer read FStatus;
  end;

  { A printer of a model, opened on a device or on memory. }
  TTillvoxPrinter = class
  private
    FHandle: Pointer;
    procedure Check(Status: Integer);
  public
    constructor Create(const Model: UTF8String); overload;
    constructor Create(const Model, Device: UTF8String); overload;
    destructor Destroy; override;
    procedure SetTitle(const Title: UTF8String);
    procedure SetSerial(const Parameter, Value: UTF8String);
    procedure Open(const Device: UTF8String);
    procedure OpenMemory;
    procedure Close;
    function MemoryBytes: RawByteString;
    procedure PreviewPng(const Path: UTF8String);
    function Model: TTillvoxModelInfo;
    procedure Initialize;
    procedure NewLine;
    procedure LineFeed(Count: Integer);
    procedure CutPaper; overload;
    procedure OpenDrawer;
    procedure SetFontStyles(Styles: Integer);
    procedure SetFontWidth(Width: Integer);
    procedure SetAlignment(Alignment: Integer);
    procedure Print(const Text: UTF8String; LineBreaks: Integer);
    procedure PrintCode128(const Data: UTF8String; Subset: Integer; HumanReadable: Boolean);
    procedure PrintQRCode(const Data: UTF8String); overload;
    procedure PrintBarcode(Kind: Integer; const Data: UTF8String; Height: Integer = 80;
      ModuleWidth: Integer = 2; Text: Integer = btBelow);
    procedure PrintPDF417(const Data: UTF8String; Columns: Integer = 0; ErrorLevel: Integer = 1;
      ModuleWidth: Integer = 3; RowHeight: Integer = 3);
    procedure PrintImageFile(const Path: UTF8String; Dithering: Integer = dtDiffusion;
      ScaleUp: Boolean = False);
    procedure PrintImageData(const Data: RawByteString; Dithering: Integer = dtDiffusion;
      ScaleUp: Boolean = False);
    procedure SetCodePage(Page: Integer);
    procedure SendRaw(const Bytes: RawByteString);
    function SendBytes(const Codes: UTF8String): Boolean;
    function ReadStatus: TTillvoxStatus;
    { Layout: characters on a line at the current width and text size. }
    function Columns: Integer;
    procedure PrintWrapped(const Text: UTF8String; LineBreaks: Integer);
    procedure SetColumns(const Columns: array of TTillvoxColumn);
    procedure PrintRow(const Cells: array of UTF8String);
    procedure PrintRule(Style: Integer = rsSingle);
    procedure SetTextSize(Width, Height: Integer);
    procedure SetInverted(Inverted: Boolean);
    procedure PrintQRCode(const Data: UTF8String; ModuleSize, Level: Integer); overload;
    procedure CutPaper(Kind: Integer); overload;
    { The DANFE NFC-e of an NFC-e's XML (its bytes as read from the file), as
      `tillvox danfe` prints it; Summary leaves out the items. }
    procedure PrintDanfe(const Xml: RawByteString; Summary: Boolean = False);
    property Handle: Pointer read FHandle;
  end;

function tillvox_version(out Version: PAnsiChar): Integer; cdecl; external TillvoxLibrary;
function tillvox_thread_error: PAnsiChar; cdecl; external TillvoxLibrary;
function tillvox_last_error(Printer: Pointer): PAnsiChar; cdecl; external TillvoxLibrary;
function tillvox_model_count(out Count: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_model_at(Index: Int32; out Info: TTillvoxModelInfo): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_model_find(Name: PAnsiChar; out Info: TTillvoxModelInfo): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_server(Server: PAnsiChar): Integer; cdecl; external TillvoxLibrary;
function tillvox_create(Model: PAnsiChar; out Printer: Pointer): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_free(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_get_model(Printer: Pointer; out Info: TTillvoxModelInfo): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_title(Printer: Pointer; Title: PAnsiChar): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_serial(Printer: Pointer; Parameter, Value: PAnsiChar): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_open(Printer: Pointer; Device: PAnsiChar): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_open_memory(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_close(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_memory_bytes(Printer: Pointer; Buffer: Pointer; Size: NativeUInt;
  out Length: NativeUInt): Integer; cdecl; external TillvoxLibrary;
function tillvox_preview_png(Printer: Pointer; Path: PAnsiChar): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_initialize(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_new_line(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_line_feed(Printer: Pointer; Count: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_cut_paper(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_open_drawer(Printer: Pointer): Integer; cdecl; external TillvoxLibrary;
function tillvox_set_font_styles(Printer: Pointer; Styles: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_font_width(Printer: Pointer; Width: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_alignment(Printer: Pointer; Alignment: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print(Printer: Pointer; Text: PAnsiChar; LineBreaks: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_code128(Printer: Pointer; Data: PAnsiChar; Subset, HumanReadable: Int32):
  Integer; cdecl; external TillvoxLibrary;
function tillvox_print_qrcode(Printer: Pointer; Data: PAnsiChar): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_barcode(Printer: Pointer; Kind: Int32; Data: PAnsiChar;
  Height, ModuleWidth, Text: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_print_pdf417(Printer: Pointer; Data: PAnsiChar;
  Columns, ErrorLevel, ModuleWidth, RowHeight: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_print_image_file(Printer: Pointer; Path: PAnsiChar;
  Dithering, ScaleUp: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_print_image_data(Printer: Pointer; Data: Pointer; Size: NativeUInt;
  Dithering, ScaleUp: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_set_code_page(Printer: Pointer; Page: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_send_raw(Printer: Pointer; Bytes: Pointer; Size: NativeUInt): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_send_bytes(Printer: Pointer; Codes: PAnsiChar; out Sent: Int32): Integer;
  cdecl; external TillvoxLibrary;
function tillvox_read_status(Printer: Pointer; out Status: TTillvoxStatus): Integer; cdecl;
  external TillvoxLibrary;

function tillvox_columns(Printer: Pointer; out Columns: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_wrapped(Printer: Pointer; Text: PAnsiChar; LineBreaks: Int32): Integer;
  cdecl; external TillvoxLibrary;
function tillvox_set_columns(Printer: Pointer; Columns: Pointer; Count: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_row(Printer: Pointer; Cells: Pointer; Count: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_rule(Printer: Pointer; Style: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_text_size(Printer: Pointer; Width, Height: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_set_inverted(Printer: Pointer; Inverted: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_qrcode_options(Printer: Pointer; Data: PAnsiChar;
  ModuleSize, Level: Int32): Integer; cdecl; external TillvoxLibrary;
function tillvox_cut_paper_as(Printer: Pointer; Kind: Int32): Integer; cdecl;
  external TillvoxLibrary;
function tillvox_print_danfe(Printer: Pointer; Xml: Pointer; Length: NativeUInt;
  Summary: Int32): Integer; cdecl; external TillvoxLibrary;

{ A column of SetColumns. }
function TillvoxColumn(Width, Alignment: Integer): TTillvoxColumn;
{ The library's version. }
function TillvoxVersion: UTF8String;
{ The model of that name (letter case aside); raises ETillvoxError. }
function TillvoxFindModel(const Name: UTF8String): TTillvoxModelInfo;

implementation

{ A message of the library as the language's string. }
function FromUtf8(Text: PAnsiChar): string;
begin
{$IFDEF FPC}
  { Free Pascal keeps the bytes: the program's strings are UTF-8. }
  Result := string(AnsiString(Text));
{$ELSE}
  Result := UTF8ToString(Text);
{$ENDIF}
end;

procedure Check(Status: Integer);
begin
  if Status <> TILLVOX_OK then
    raise ETillvoxError.CreateStatus(FromUtf8(tillvox_thread_error), Status);
end;

constructor ETillvoxError.CreateStatus(const AMessage: string; AStatus: Integer);
begin
  inherited Create(AMessage);
  FStatus := AStatus;
end;

function TillvoxColumn(Width, Alignment: Integer): TTillvoxColumn;
begin
  Result.Width := Width;
  Result.Alignment := Alignment;
end;

function TillvoxVersion: UTF8String;
var
  V: PAnsiChar;
begin
  Check(tillvox_version(V));
  Result := UTF8String(AnsiString(V));
end;

function TillvoxFindModel(const Name: UTF8String): TTillvoxModelInfo;
begin
  Check(tillvox_model_find(PAnsiChar(Name), Result));
end;

constructor TTillvoxPrinter.Create(const Model: UTF8String);
begin
  inherited Create;
  tillvox.Check(tillvox_create(PAnsiChar(Model), FHandle));
end;

constructor TTillvoxPrinter.Create(const Model, Device: UTF8String);
begin
  Create(Model);
  Open(Device);
end;

destructor TTillvoxPrinter.Destroy;
begin
  if FHandle <> nil then
    tillvox_free(FHandle);
  inherited Destroy;
end;

procedure TTillvoxPrinter.Check(Status: Integer);
begin
  if Status <> TILLVOX_OK then
    raise ETillvoxError.CreateStatus(FromUtf8(tillvox_last_error(FHandle)), Status);
end;

procedure TTillvoxPrinter.SetTitle(const Title: UTF8String);
begin
  Check(tillvox_set_title(FHandle, PAnsiChar(Title)));
end;

procedure TTillvoxPrinter.SetSerial(const Parameter, Value: UTF8String);
begin
  Check(tillvox_set_serial(FHandle, PAnsiChar(Parameter), PAnsiChar(Value)));
end;

procedure TTillvoxPrinter.Open(const Device: UTF8String);
begin
  Check(tillvox_open(FHandle, PAnsiChar(Device)));
end;

procedure TTillvoxPrinter.OpenMemory;
begin
  Check(tillvox_open_memory(FHandle));
end;

procedure TTillvoxPrinter.Close;
begin
  Check(tillvox_close(FHandle));
end;

function TTillvoxPrinter.MemoryBytes: RawByteString;
var
  Len: NativeUInt;
  Status: Integer;
begin
  Status := tillvox_memory_bytes(FHandle, nil, 0, Len);
  if (Status <> TILLVOX_OK) and (Status <> TILLVOX_BUFFER_TOO_SMALL) then
    Check(Status);
  SetLength(Result, Len);
  if Len > 0 then
    Check(tillvox_memory_bytes(FHandle, @Result[1], Len, Len));
end;

procedure TTillvoxPrinter.PreviewPng(const Path: UTF8String);
begin
  Check(tillvox_preview_png(FHandle, PAnsiChar(Path)));
end;

function TTillvoxPrinter.Model: TTillvoxModelInfo;
begin
  Check(tillvox_get_model(FHandle, Result));
end;

procedure TTillvoxPrinter.Initialize;
begin
  Check(tillvox_initialize(FHandle));
end;

procedure TTillvoxPrinter.NewLine;
begin
  Check(tillvox_new_line(FHandle));
end;

procedure TTillvoxPrinter.LineFeed(Count: Integer);
begin
  Check(tillvox_line_feed(FHandle, Count));
end;

procedure TTillvoxPrinter.CutPaper;
begin
  Check(tillvox_cut_paper(FHandle));
end;

procedure TTillvoxPrinter.OpenDrawer;
begin
  Check(tillvox_open_drawer(FHandle));
end;

procedure TTillvoxPrinter.SetFontStyles(Styles: Integer);
begin
  Check(tillvox_set_font_styles(FHandle, Styles));
end;

procedure TTillvoxPrinter.SetFontWidth(Width: Integer);
begin
  Check(tillvox_set_font_width(FHandle, Width));
end;

procedure TTillvoxPrinter.SetAlignment(Alignment: Integer);
begin
  Check(tillvox_set_alignment(FHandle, Alignment));
end;

procedure TTillvoxPrinter.Print(const Text: UTF8String; LineBreaks: Integer);
begin
  Check(tillvox_print(FHandle, PAnsiChar(Text), LineBreaks));
end;

procedure TTillvoxPrinter.PrintCode128(const Data: UTF8String; Subset: Integer;
  HumanReadable: Boolean);
begin
  Check(tillvox_print_code128(FHandle, PAnsiChar(Data), Subset, Ord(HumanReadable)));
end;

procedure TTillvoxPrinter.PrintQRCode(const Data: UTF8String);
begin
  Check(tillvox_print_qrcode(FHandle, PAnsiChar(Data)));
end;

procedure TTillvoxPrinter.PrintBarcode(Kind: Integer; const Data: UTF8String;
  Height, ModuleWidth, Text: Integer);
begin
  Check(tillvox_print_barcode(FHandle, Kind, PAnsiChar(Data), Height, ModuleWidth, Text));
end;

procedure TTillvoxPrinter.PrintPDF417(const Data: UTF8String;
  Columns, ErrorLevel, ModuleWidth, RowHeight: Integer);
begin
  Check(tillvox_print_pdf417(FHandle, PAnsiChar(Data), Columns, ErrorLevel, ModuleWidth,
    RowHeight));
end;

procedure TTillvoxPrinter.PrintImageFile(const Path: UTF8String; Dithering: Integer;
  ScaleUp: Boolean);
begin
  Check(tillvox_print_image_file(FHandle, PAnsiChar(Path), Dithering, Ord(ScaleUp)));
end;

procedure TTillvoxPrinter.PrintImageData(const Data: RawByteString; Dithering: Integer;
  ScaleUp: Boolean);
begin
  Check(tillvox_print_image_data(FHandle, PAnsiChar(Data), Length(Data), Dithering,
    Ord(ScaleUp)));
end;

procedure TTillvoxPrinter.SetCodePage(Page: Integer);
begin
  Check(tillvox_set_code_page(FHandle, Page));
end;

procedure TTillvoxPrinter.SendRaw(const Bytes: RawByteString);
begin
  Check(tillvox_send_raw(FHandle, PAnsiChar(Bytes), Length(Bytes)));
end;

function TTillvoxPrinter.SendBytes(const Codes: UTF8String): Boolean;
var
  Sent: Int32;
begin
  Check(tillvox_send_bytes(FHandle, PAnsiChar(Codes), Sent));
  Result := Sent <> 0;
end;

function TTillvoxPrinter.ReadStatus: TTillvoxStatus;
begin
  Check(tillvox_read_status(FHandle, Result));
end;

function TTillvoxPrinter.Columns: Integer;
var
  Count: Int32;
begin
  Check(tillvox_columns(FHandle, Count));
  Result := Count;
end;

procedure TTillvoxPrinter.PrintWrapped(const Text: UTF8String; LineBreaks: Integer);
begin
  Check(tillvox_print_wrapped(FHandle, PAnsiChar(Text), LineBreaks));
end;

procedure TTillvoxPrinter.SetColumns(const Columns: array of TTillvoxColumn);
begin
  if Length(Columns) = 0 then
    Check(tillvox_set_columns(FHandle, nil, 0))
  else
    Check(tillvox_set_columns(FHandle, @Columns[0], Length(Columns)));
end;

procedure TTillvoxPrinter.PrintRow(const Cells: array of UTF8String);
var
  Pointers: array of PAnsiChar;
  I: Integer;
begin
  SetLength(Pointers, Length(Cells));
  for I := 0 to High(Cells) do
    Pointers[I] := PAnsiChar(Cells[I]);
  if Length(Pointers) = 0 then
    Check(tillvox_print_row(FHandle, nil, 0))
  else
    Check(tillvox_print_row(FHandle, @Pointers[0], Length(Pointers)));
end;

procedure TTillvoxPrinter.PrintRule(Style: Integer);
begin
  Check(tillvox_print_rule(FHandle, Style));
end;

procedure TTillvoxPrinter.PrintDanfe(const Xml: RawByteString; Summary: Boolean);
begin
  Check(tillvox_print_danfe(FHandle, PAnsiChar(Xml), Length(Xml), Ord(Summary)));
end;

procedure TTillvoxPrinter.SetTextSize(Width, Height: Integer);
begin
  Check(tillvox_set_text_size(FHandle, Width, Height));
end;

procedure TTillvoxPrinter.SetInverted(Inverted: Boolean);
begin
  Check(tillvox_set_inverted(FHandle, Ord(Inverted)));
end;

procedure TTillvoxPrinter.PrintQRCode(const Data: UTF8String; ModuleSize, Level: Integer);
begin
  Check(tillvox_print_qrcode_options(FHandle, PAnsiChar(Data), ModuleSize, Level));
end;

procedure TTillvoxPrinter.CutPaper(Kind: Integer);
begin
  Check(tillvox_cut_paper_as(FHandle, Kind));
end;

end.
