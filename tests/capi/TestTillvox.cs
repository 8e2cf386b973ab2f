// The C# binding: pequeno.job's operations through the memory output
// against `tillvox run`, an NFC-e's DANFE against `tillvox danfe`, and the
// error type with its Portuguese message.
// Usage: mono test-tillvox-csharp.exe MODEL EXPECTED_FILE NFCE_XML DANFE_FILE
using System;
using System.IO;
using System.Linq;
using Tillvox;

public static class TestTillvox {
  static int passed, failed;

  static void Check(bool condition, string what) {
    if (condition) {
      ++passed;
    } else {
      ++failed;
      Console.Error.WriteLine("falhou: " + what);
    }
  }

  static void TestMemoryBytes(string model, string expected) {
    using (var p = new Printer(model)) {
      p.OpenMemory();
      p.Initialize();
      p.SetFontStyles(FontStyles.Bold);
      p.Print("Pão de queijo", 1);
      p.SetFontStyles(FontStyles.None);
      p.SetAlignment(Alignment.Center);
      p.PrintBarcode(BarcodeKind.EAN13, "789012345678");
      Check(p.SendBytes("27,64"), "SendBytes");
      p.LineFeed(2);
      p.CutPaper();
      p.Close();
      Check(p.MemoryBytes().SequenceEqual(File.ReadAllBytes(expected)), "os bytes de " + model);
      Check(p.Model.Name == model, "o nome do modelo");
    }
  }

  // The DANFE of the file's bytes; XML cut short fails naming it and writes
  // nothing.
  static void TestDanfe(string model, string xml, string expected) {
    byte[] nota = File.ReadAllBytes(xml);
    using (var p = new Printer(model)) {
      p.OpenMemory();
      try {
        p.PrintDanfe(nota.Take(nota.Length / 2).ToArray());
        Check(false, "XML cortado");
      } catch (TillvoxException e) {
        Check(e.Message.Contains("XML"), e.Message);
        Check(e.Status == 1, "o código do XML");
      }
      Check(p.MemoryBytes().Length == 0, "nada escrito");
      p.PrintDanfe(nota);
      p.Close();
      Check(p.MemoryBytes().SequenceEqual(File.ReadAllBytes(expected)), "os bytes do DANFE de " + model);
    }
  }

  static void TestErrors() {
    try {
      new Printer("Impressora Fantasma").Dispose();
      Check(false, "modelo desconhecido");
    } catch (TillvoxException e) {
      Check(e.Message == "Impressora não registrada: Impressora Fantasma", e.Message);
      Check(e.Status == 1, "o código");
    }
    using (var p = new Printer("Epson TM-T20")) {
      p.OpenMemory();
      try {
        p.Print("x", 300);
        Check(false, "contagem fora do intervalo");
      } catch (TillvoxException e) {
        Check(e.Message.Contains("line_breaks: 300"), e.Message);
        Check(e.Status == 2, "o código do argumento");
      }
      Check(p.Columns == 48, "as colunas");
      try {
        p.SetColumns(new Column(20, Alignment.Left), new Column(30, Alignment.Right));
        Check(false, "colunas largas demais");
      } catch (TillvoxException e) {
        Check(e.Message.Contains("20, 30"), e.Message);
        Check(e.Status == 1, "o código das colunas");
      }
    }
    Check(Library.FindModel("epson tm-t20").PrintableDots == 576, "os pontos do modelo");
    Check(Library.Models().Any(m => m.Name == "Daruma DR800"), "a lista de modelos");
    Check(Library.Version.Length > 0, "a versão");
  }

  public static int Main(string[] args) {
    if (args.Length != 4) {
      Console.Error.WriteLine("uso: test-tillvox-csharp.exe MODELO ARQUIVO_ESPERADO NFCE_XML DANFE_ESPERADO");
      return 2;
    }
    TestMemoryBytes(args[0], args[1]);
    TestDanfe(args[0], args[2], args[3]);
    TestErrors();
    Console.WriteLine(passed + " passed, " + failed + " failed");
    return failed == 0 ? 0 : 1;
  }
}
