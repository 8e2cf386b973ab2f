{ The receipt of examples/recibo.job from Pascal.
  Usage: recibo-pascal MODEL DEVICE }
program recibo;

{$IFDEF FPC}{$MODE DELPHI}{$H+}{$CODEPAGE UTF8}{$ENDIF}
{$APPTYPE CONSOLE}

uses SysUtils, tillvox;

procedure PrintReceipt(P: TTillvoxPrinter);
begin
  P.Initialize;
  P.SetAlignment(taCenter);
  P.SetFontWidth(fwExpanded);
  P.SetFontStyles(fsBold);
  P.Print('Padaria Pão Quente', 1);
  P.SetFontWidth(fwNormal);
  P.SetFontStyles(0);
  P.Print('Rua das Flores, 123 - São Paulo', 1);
  P.Print('CNPJ 12.345.678/0001-90', 2);
  P.SetAlignment(taLeftJustify);
  P.PrintRule;
  P.SetColumns([TillvoxColumn(3, taRightJustify), TillvoxColumn(0, taLeftJustify),
    TillvoxColumn(10, taRightJustify)]);
  P.PrintRow(['2 x', 'Pão francês', 'R$ 1,60']);
  P.PrintRow(['1 x', 'Café com leite', 'R$ 6,50']);
  P.PrintRow(['1 x', 'Pão de queijo', 'R$ 4,90']);
  P.PrintRule;
  P.SetFontStyles(fsBold);
  P.SetColumns([TillvoxColumn(0, taLeftJustify), TillvoxColumn(10, taRightJustify)]);
  P.PrintRow(['TOTAL', 'R$ 13,00']);
  P.SetFontStyles(0);
  P.PrintWrapped('Forma de pagamento: cartão de débito', 2);
  P.SetAlignment(taCenter);
  P.PrintCode128('35240112345678000190', csC, True);
  P.NewLine;
  P.PrintQRCode(
    'https://nfce.fazenda.example/qrcode?p=35240112345678000190650010000012341000012345');
  P.NewLine;
  P.Print('Obrigado e volte sempre!', 3);
  P.CutPaper;
  P.OpenDrawer;
end;

var
  P: TTillvoxPrinter;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(ErrOutput, 'uso: recibo-pascal MODELO DISPOSITIVO');
    Halt(2);
  end;
  try
    P := TTillvoxPrinter.Create(UTF8String(ParamStr(1)), UTF8String(ParamStr(2)));
    try
      PrintReceipt(P);
      P.Close;
    finally
      P.Free;
    end;
  except
    on E: ETillvoxError do
    begin
      WriteLn(ErrOutput, E.Message);
      Halt(1);
    end;
  end;
end.
