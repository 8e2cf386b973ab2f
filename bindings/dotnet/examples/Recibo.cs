// The receipt of examples/recibo.job from C#.
// Usage: mono recibo-csharp.exe MODEL DEVICE
using System;
using Tillvox;

public static class Recibo {
  public static void PrintReceipt(Printer p) {
    p.Initialize();
    p.SetAlignment(Alignment.Center);
    p.SetFontWidth(FontWidth.Expanded);
    p.SetFontStyles(FontStyles.Bold);
    p.Print("Padaria Pão Quente", 1);
    p.SetFontWidth(FontWidth.Normal);
    p.SetFontStyles(FontStyles.None);
    p.Print("Rua das Flores, 123 - São Paulo", 1);
    p.Print("CNPJ 12.345.678/0001-90", 2);
    p.SetAlignment(Alignment.Left);
    p.PrintRule();
    p.SetColumns(new Column(3, Alignment.Right), new Column(0, Alignment.Left),
                 new Column(10, Alignment.Right));
    p.PrintRow("2 x", "Pão francês", "R$ 1,60");
    p.PrintRow("1 x", "Café com leite", "R$ 6,50");
    p.PrintRow("1 x", "Pão de queijo", "R$ 4,90");
    p.PrintRule();
    p.SetFontStyles(FontStyles.Bold);
    p.SetColumns(new Column(0, Alignment.Left), new Column(10, Alignment.Right));
    p.PrintRow("TOTAL", "R$ 13,00");
    p.SetFontStyles(FontStyles.None);
    p.PrintWrapped("Forma de pagamento: cartão de débito", 2);
    p.SetAlignment(Alignment.Center);
    p.PrintCode128("35240112345678000190", Code128Subset.C, true);
    p.NewLine();
    p.PrintQRCode("https://nfce.fazenda.example/qrcode?p=35240112345678000190650010000012341000012345");
    p.NewLine();
    p.Print("Obrigado e volte sempre!", 3);
    p.CutPaper();
    p.OpenDrawer();
  }

  public static int Main(string[] args) {
    if (args.Length != 2) {
      Console.Error.WriteLine("uso: recibo-csharp.exe MODELO DISPOSITIVO");
      return 2;
    }
    try {
      using (var p = new Printer(args[0], args[1])) {
        PrintReceipt(p);
        p.Close();
      }
      return 0;
    } catch (TillvoxException e) {
      Console.Error.WriteLine(e.Message);
      return 1;
    }
  }
}
