{ The Pascal binding: pequeno.job's operations through the memory output
  against `tillvox run`, an NFC-e's DANFE against `tillvox danfe`, and the
  error type with its Portuguese message.
  Usage: test-tillvox-pascal MODEL EXPECTED_FILE NFCE_XML DANFE_FILE }
program TestTillvox;

{$IFDEF FPC}{$MODE DELPHI}{$H+}{$CODEPAGE UTF8}{$ENDIF}

uses SysUtils, Classes, tillvox;

var
  Passed, Failed: Integer;

procedure CheckThat(Condition: Boolean; const What: string);
begin
  if Condition then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn(ErrOutput, 'falhou: ', What);
  end;
end;

{ The same bytes, whatever code page either string is tagged with. }
function SameBytes(const A, B: RawByteString): Boolean;
begin
  Result := (Length(A) = Length(B)) and
    ((Length(A) = 0) or CompareMem(@A[1], @B[1], Length(A)));
end;

function ReadBytes(const Path: string): RawByteString;
var
  F: TFileStream;
begin
  F := TFileStream.Create(Path, fmOpenRead);
  try
    SetLength(Result, F.Size);
    if F.Size > 0 then
      F.ReadBuffer(Result[1], F.Size);
  finally
    F.Free;
  end;
end;

procedure TestMemoryBytes(const Model, Expected: string);
var
  P: TTillvoxPrinter;
begin
  P := TTillvoxPrinter.Create(UTF8String(Model));
  try
    P.OpenMemory;
    P.Initialize;
    P.SetFontStyles(fsBold);
    P.Print('Pão de queijo', 1);
    P.SetFontStyles(0);
    P.SetAlignment(taCenter);
    P.PrintBarcode(bkEAN13, '789012345678');
    CheckThat(P.SendBytes('27,64'), 'SendBytes');
    P.LineFeed(2);
    P.CutPaper;
    P.Close;
    CheckThat(SameBytes(P.MemoryBytes, ReadBytes(Expected)), 'os bytes de ' + Model);
    CheckThat(SameBytes(RawByteString(P.Model.Name), Model), 'o nome do modelo');
  finally
    P.Free;
  end;
end;

{ The DANFE of the file's bytes; XML cut short fails naming it and writes
  nothing. }
procedure TestDanfe(const Model, Xml, Expected: string);
var
  P: TTillvoxPrinter;
  Nota: RawByteString;
  Raised: Boolean;
begin
  Nota := ReadBytes(Xml);
  P := TTillvoxPrinter.Create(UTF8String(Model));
  try
    P.OpenMemory;
    Raised := False;
    try
      P.PrintDanfe(Copy(Nota, 1, Length(Nota) div 2));
    except
      on E: ETillvoxError do
      begin
        Raised := True;
        CheckThat(Pos('XML', E.Message) > 0, E.Message);
        CheckThat(E.Status = TILLVOX_FAILED, 'o código do XML');
      end;
    end;
    CheckThat(Raised, 'XML cortado');
    CheckThat(Length(P.MemoryBytes) = 0, 'nada escrito');
    P.PrintDanfe(Nota);
    P.Close;
    CheckThat(SameBytes(P.MemoryBytes, ReadBytes(Expected)), 'os bytes do DANFE de ' + Model);
  finally
    P.Free;
  end;
end;

procedure TestErrors;
const
  Unknown: UTF8String = 'Impressora não registrada: Impressora Fantasma';
var
  P: TTillvoxPrinter;
  Raised: Boolean;
begin
  Raised := False;
  try
    TTillvoxPrinter.Create('Impressora Fantasma').Free;
  except
    on E: ETillvoxError do
    begin
      Raised := True;
      CheckThat(SameBytes(E.Message, Unknown), E.Message);
      CheckThat(E.Status = TILLVOX_FAILED, 'o código');
    end;
  end;
  CheckThat(Raised, 'modelo desconhecido');
  P := TTillvoxPrinter.Create('Epson TM-T20');
  try
    P.OpenMemory;
    Raised := False;
    try
      P.Print('x', 300);
    except
      on E: ETillvoxError do
      begin
        Raised := True;
        CheckThat(Pos('line_breaks: 300', E.Message) > 0, E.Message);
        CheckThat(E.Status = TILLVOX_BAD_ARGUMENT, 'o código do argumento');
      end;
    end;
    CheckThat(Raised, 'contagem fora do intervalo');
    CheckThat(P.Columns = 48, 'as colunas');
    Raised := False;
    try
      P.SetColumns([TillvoxColumn(20, taLeftJustify), TillvoxColumn(30, taRightJustify)]);
    except
      on E: ETillvoxError do
      begin
        Raised := True;
        CheckThat(Pos('20, 30', E.Message) > 0, E.Message);
        CheckThat(E.Status = TILLVOX_FAILED, 'o código das colunas');
      end;
    end;
    CheckThat(Raised, 'colunas largas demais');
    CheckThat(TillvoxFindModel('epson tm-t20').PrintableDots = 576, 'os pontos do modelo');
    CheckThat(Length(TillvoxVersion) > 0, 'a versão');
  finally
    P.Free;
  end;
end;

begin
  Passed := 0;
  Failed := 0;
  if ParamCount <> 4 then
  begin
    WriteLn(ErrOutput, 'uso: test-tillvox-pascal MODELO ARQUIVO_ESPERADO NFCE_XML DANFE_ESPERADO');
    Halt(2);
  end;
  TestMemoryBytes(ParamStr(1), ParamStr(2));
  TestDanfe(ParamStr(1), ParamStr(3), ParamStr(4));
  TestErrors;
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed > 0 then
    Halt(1);
end.
