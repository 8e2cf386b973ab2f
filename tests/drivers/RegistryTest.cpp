// The registry holds the built-in models in catalogue order (the sixteen
// first, then the rows of the model table), each with its figures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/Tillvox.h"
#include "core/TillvoxBarcode.h"
#include "platform/Errors.h"
#include "platform/ResourceString.h"

namespace tillvox {
namespace {

struct CatalogueRow {
  const char* name;
  int normal, condensed, expanded, unknownWidth;
  int code128AB, code128C;
  int printableDots;
};

const CatalogueRow kCatalogue[] = {
    {"Genérica 40 colunas", 40, 40, 40, 40, 0, 0, 0},
    {"Genérica 48 colunas", 48, 48, 48, 48, 0, 0, 0},
    {"ESC/POS 48 colunas", 48, 64, 32, 0, 22, 44, 576},
    {"Bematech MP-2500 TH", 48, 64, 32, 0, 22, 44, 576},
    {"Bematech MP-4200 TH", 50, 66, 33, 0, 22, 44, 576},
    {"Daruma DR700", 48, 57, 28, 0, 22, 44, 576},
    {"Daruma DR800", 48, 57, 28, 0, 22, 44, 576},
    {"Epson TM-T20", 48, 64, 32, 0, 22, 44, 576},
    {"Epson TM-T81", 42, 56, 28, 0, 20, 40, 512},
    {"Datecs DPP-250", 32, 42, 21, 0, 14, 28, 384},
    {"Datecs DPP-350", 48, 64, 32, 0, 22, 44, 576},
    {"Diebold Procomp IM4X3T_A", 48, 64, 32, 0, 22, 44, 576},
    {"Elgin i9", 48, 64, 32, 0, 22, 44, 576},
    {"ESC/P 40 colunas", 40, 46, 28, 0, 0, 0, 240},
    {"ESC/P 48 colunas", 48, 56, 34, 0, 0, 0, 288},
    {"Xprinter XP-58", 32, 42, 21, 0, 14, 28, 384},
    {"Epson TM-T88V", 42, 56, 28, 0, 20, 40, 512},
    {"Epson TM-T20III", 48, 64, 32, 0, 22, 44, 576},
    {"Citizen CT-S310II", 48, 64, 32, 0, 22, 44, 576},
    {"Bixolon SRP-350plusIII", 42, 56, 28, 0, 20, 40, 512},
    {"Xprinter XP-80", 48, 64, 32, 0, 22, 44, 576},
    {"ESC/POS 58 mm", 32, 42, 21, 0, 14, 28, 384},
    {"Star TSP143", 48, 64, 32, 0, 22, 44, 576},
    {"Star TSP650II", 48, 64, 32, 0, 22, 44, 576},
    {"Star mC-Print3", 48, 64, 32, 0, 22, 44, 576},
    {"Epson TM-L90", 48, 64, 32, 0, 22, 44, 576},
    {"Epson TM-T90", 42, 56, 28, 0, 20, 40, 512},
    {"Epson TM-T88III", 42, 56, 28, 0, 20, 40, 512},
    {"Epson TM-H5000II", 42, 56, 28, 0, 20, 40, 512},
    {"Wincor Nixdorf TH230", 44, 57, 28, 0, 22, 44, 576},
};

TEST(Registry, HoldsTheBuiltInModelsInCatalogueOrderWithTheirFigures) {
  std::vector<TPrinterNameEntry> names{{"já na lista", nullptr}};
  GetPrinterNames(names);
  ASSERT_EQ(names.size(), 1 + std::size(kCatalogue));
  EXPECT_EQ(names[0].Name, "já na lista");

  for (size_t i = 0; i < std::size(kCatalogue); ++i) {
    const CatalogueRow& row = kCatalogue[i];
    const TPrinterNameEntry& entry = names[i + 1];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(entry.Name, row.name);
    EXPECT_EQ(&FindPrinterClass(row.name), entry.Class);

    TTillvox printer;
    printer.SetDriverName(row.name);
    EXPECT_EQ(printer.GetDriverName(), row.name);
    EXPECT_EQ(printer.GetCharsPerLine(fwNormal), row.normal);
    EXPECT_EQ(printer.GetCharsPerLine(fwCondensed), row.condensed);
    EXPECT_EQ(printer.GetCharsPerLine(fwExpanded), row.expanded);
    EXPECT_EQ(printer.GetCharsPerLine(static_cast<TTillvoxFontWidth>(3)), row.unknownWidth);
    EXPECT_EQ(printer.GetCode128MaxLength(csA), row.code128AB);
    EXPECT_EQ(printer.GetCode128MaxLength(csB), row.code128AB);
    EXPECT_EQ(printer.GetCode128MaxLength(csC), row.code128C);
    EXPECT_EQ(printer.GetCode128MaxLength(static_cast<TCode128Subset>(3)), 0);
    EXPECT_EQ(printer.GetPrintableDots(), row.printableDots);
  }
}

TEST(Registry, FindsModelsIgnoringTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(&FindPrinterClass("esc/pos 48 COLUNAS"), &FindPrinterClass("ESC/POS 48 colunas"));
  EXPECT_EQ(&FindPrinterClass("XPRINTER xp-58"), &FindPrinterClass("Xprinter XP-58"));
  EXPECT_THROW(FindPrinterClass("Xprinter XP-90"), Exception);
}

TEST(Registry, TheEscPosModelIsListedUnderItsTranslatedName) {
  TResourceString* text = FindResourceString("tillvoxescpos.sescpos48columns");
  ASSERT_NE(text, nullptr);
  const TTillvoxPrinterClass& before = FindPrinterClass("ESC/POS 48 colunas");
  text->SetValue("ESC/POS 48 columns");
  std::vector<TPrinterNameEntry> names;
  GetPrinterNames(names);
  const TTillvoxPrinterClass& found = FindPrinterClass("ESC/POS 48 columns");
  // Names looked up before the translation are not kept past it.
  EXPECT_THROW(FindPrinterClass("ESC/POS 48 colunas"), Exception);
  text->Reset();
  EXPECT_EQ(&FindPrinterClass("ESC/POS 48 colunas"), &before);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[2].Name, "ESC/POS 48 columns");
  EXPECT_EQ(&found, names[2].Class);
  EXPECT_EQ(&found, &before);
}

// What the table of every model says it does, it does, and what it says the
// model lacks is refused before any byte, naming what the model has.
TEST(Capabilities, EveryModelDoesWhatItsTableSaysAndRefusesTheRest) {
  struct Sample {
    TBarcodeKind kind;
    const char* data;
  };
  const Sample kBarcodes[] = {
      {bkEAN13, "789123456789"}, {bkEAN8, "9638507"}, {bkUPCA, "03600029145"}, {bkUPCE, "425261"},
      {bkCode39, "AB-12"},       {bkITF, "1234"},     {bkCodabar, "40156"},    {bkCode93, "Ab1"}};
  std::vector<TPrinterNameEntry> names;
  GetPrinterNames(names);
  for (const TPrinterNameEntry& entry : names) {
    SCOPED_TRACE(entry.Name);
    TTillvox p;
    p.SetDriverName(entry.Name);
    const TModelCapabilities t = p.GetCapabilities();
    EXPECT_EQ(t.Family, entry.Class->Family);
    ASSERT_NE(entry.Class->Capabilities, nullptr);
    // Each attempt on a fresh memory output: a refusal writes nothing.
    const auto attempt = [&p](auto operation) -> std::string {
      p.OpenMemory();
      try {
        operation();
      } catch (const Exception& e) {
        EXPECT_EQ(p.GetMemoryBytes(), "");
        return e.what();
      }
      return {};
    };
    std::string pages;
    for (TCodePage page : {cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860}) {
      if (t.HasCodePage(page)) pages += std::string(pages.empty() ? "" : ", ") + CodePageName(page);
    }
    for (TCodePage page : {cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860}) {
      const std::string error = attempt([&] { p.SetCodePage(page); });
      EXPECT_EQ(error.empty(), t.HasCodePage(page)) << CodePageName(page) << error;
      if (!error.empty()) {
        EXPECT_NE(error.find("; tem " + pages + "."), std::string::npos) << error;
      }
    }
    for (const Sample& sample : kBarcodes) {
      const std::string error = attempt([&] { p.PrintBarcode(sample.kind, sample.data); });
      EXPECT_EQ(error.empty(), t.HasBarcode(sample.kind)) << BarcodeKindName(sample.kind) << error;
    }
    EXPECT_EQ(attempt([&] { p.PrintPDF417("abc"); }).empty(), t.PDF417);
    EXPECT_EQ(attempt([&] { p.SetInverted(true); }).empty(), t.Inverted);
    EXPECT_EQ(attempt([&] { p.CutPaper(ckFull); }).empty(), t.HasCut(ckFull));
    EXPECT_EQ(attempt([&] { p.CutPaper(ckPartial); }).empty(), t.HasCut(ckPartial));
    const TPicture dot{1, 1, std::string("\0\0\0\xff", 4)};
    EXPECT_EQ(attempt([&] { p.PrintImage(dot); }).empty(), t.Images != TImageCommand::None);
    EXPECT_EQ(t.Images == TImageCommand::None, t.PrintableDots == 0);
    const TTextSizeLimits most = t.TextSizes[fwNormal];
    EXPECT_TRUE(attempt([&] { p.SetTextSize(most.Width, most.Height); }).empty());
    if (most.Width < 8) {
      EXPECT_FALSE(attempt([&] { p.SetTextSize(most.Width + 1, 1); }).empty());
    }
    // A QR code with options is drawn with the table's default module.
    if (t.QRCode) {
      EXPECT_GE(t.QRModules.Default, t.QRModules.Min);
      EXPECT_TRUE(attempt([&] {
                    p.PrintQRCode("x", TQRCodeOptions{t.QRModules.Max, qlLevelM});
                  }).empty());
    }
  }
}

TEST(Capabilities, RefusalsNameWhatTheModelHas) {
  TTillvox p;
  p.SetDriverName("Bematech MP-2500 TH");
  p.OpenMemory();
  try {
    p.SetCodePage(cpPC850);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "O modelo \"Bematech MP-2500 TH\" não tem a tabela de caracteres PC850; tem "
                 "Windows-1252.");
  }
  p.SetDriverName("Daruma DR700");
  p.OpenMemory();
  try {
    p.PrintBarcode(bkUPCE, "425261");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "O modelo \"Daruma DR700\" não imprime códigos de barras UPC-E; imprime EAN-13, "
                 "EAN-8, UPC-A, Code 39, ITF, Codabar, Code 93.");
  }
  p.SetDriverName("ESC/P 40 colunas");
  p.OpenMemory();
  EXPECT_THROW(p.PrintBarcode(bkEAN8, "9638507"), Exception);
}

TEST(Registry, ModelsCommandListsEveryModelWithItsFigures) {
  std::ostringstream out;
  EXPECT_EQ(cli::ListModels(out), 0);
  EXPECT_EQ(out.str(),
            "Genérica 40 colunas\t40\t40\t40\t0\t0\t0\t0\n"
            "Genérica 48 colunas\t48\t48\t48\t0\t0\t0\t0\n"
            "ESC/POS 48 colunas\t48\t64\t32\t22\t22\t44\t576\n"
            "Bematech MP-2500 TH\t48\t64\t32\t22\t22\t44\t576\n"
            "Bematech MP-4200 TH\t50\t66\t33\t22\t22\t44\t576\n"
            "Daruma DR700\t48\t57\t28\t22\t22\t44\t576\n"
            "Daruma DR800\t48\t57\t28\t22\t22\t44\t576\n"
            "Epson TM-T20\t48\t64\t32\t22\t22\t44\t576\n"
            "Epson TM-T81\t42\t56\t28\t20\t20\t40\t512\n"
            "Datecs DPP-250\t32\t42\t21\t14\t14\t28\t384\n"
            "Datecs DPP-350\t48\t64\t32\t22\t22\t44\t576\n"
            "Diebold Procomp IM4X3T_A\t48\t64\t32\t22\t22\t44\t576\n"
            "Elgin i9\t48\t64\t32\t22\t22\t44\t576\n"
            "ESC/P 40 colunas\t40\t46\t28\t0\t0\t0\t240\n"
            "ESC/P 48 colunas\t48\t56\t34\t0\t0\t0\t288\n"
            "Xprinter XP-58\t32\t42\t21\t14\t14\t28\t384\n"
            "Epson TM-T88V\t42\t56\t28\t20\t20\t40\t512\n"
            "Epson TM-T20III\t48\t64\t32\t22\t22\t44\t576\n"
            "Citizen CT-S310II\t48\t64\t32\t22\t22\t44\t576\n"
            "Bixolon SRP-350plusIII\t42\t56\t28\t20\t20\t40\t512\n"
            "Xprinter XP-80\t48\t64\t32\t22\t22\t44\t576\n"
            "ESC/POS 58 mm\t32\t42\t21\t14\t14\t28\t384\n"
            "Star TSP143\t48\t64\t32\t22\t22\t44\t576\n"
            "Star TSP650II\t48\t64\t32\t22\t22\t44\t576\n"
            "Star mC-Print3\t48\t64\t32\t22\t22\t44\t576\n"
            "Epson TM-L90\t48\t64\t32\t22\t22\t44\t576\n"
            "Epson TM-T90\t42\t56\t28\t20\t20\t40\t512\n"
            "Epson TM-T88III\t42\t56\t28\t20\t20\t40\t512\n"
            "Epson TM-H5000II\t42\t56\t28\t20\t20\t40\t512\n"
            "Wincor Nixdorf TH230\t44\t57\t28\t22\t22\t44\t576\n");
}

TEST(Registry, ModelsCommandListsTheCapabilitiesAsJsonAndASummaryForPeople) {
  std::ostringstream json;
  EXPECT_EQ(cli::ListModels(json, cli::TListFormat::Json), 0);
  const std::string text = json.str();
  EXPECT_NE(
      text.find("{\"name\": \"Genérica 40 colunas\", \"normal\": 40, \"condensed\": 40, "
                "\"expanded\": 40, \"code128A\": 0, \"code128B\": 0, \"code128C\": 0, "
                "\"printableDots\": 0, \"family\": \"texto\", \"images\": null, "
                "\"barcodes\": [], \"codePages\": [{\"name\": \"Windows-1252\", \"number\": "
                "null}], \"pdf417\": false, \"qrCode\": null, \"status\": null, \"cuts\": [], "
                "\"textSizes\": {\"normal\": [1, 1], \"condensed\": [1, 1], \"expanded\": [1, "
                "1]}, \"inverted\": false, \"drawerPins\": []}"),
      std::string::npos)
      << text;
  EXPECT_NE(
      text.find("{\"name\": \"Epson TM-T20\", \"normal\": 48, \"condensed\": 64, "
                "\"expanded\": 32, \"code128A\": 22, \"code128B\": 22, \"code128C\": 44, "
                "\"printableDots\": 576, \"family\": \"ESC/POS\", \"images\": \"GS v 0\", "
                "\"barcodes\": [\"EAN-13\", \"EAN-8\", \"UPC-A\", \"UPC-E\", \"Code 39\", "
                "\"ITF\", \"Codabar\", \"Code 93\"], \"codePages\": [{\"name\": "
                "\"Windows-1252\", \"number\": 16}, {\"name\": \"PC437\", \"number\": 0}, "
                "{\"name\": \"PC850\", \"number\": 2}, {\"name\": \"PC858\", \"number\": 19}, "
                "{\"name\": \"PC860\", \"number\": 3}], \"pdf417\": true, \"qrCode\": "
                "{\"moduleMin\": 1, \"moduleMax\": 16, \"moduleStep\": 1, \"moduleDefault\": "
                "4}, \"status\": \"DLE EOT\", \"cuts\": [\"full\", \"partial\"], "
                "\"textSizes\": {\"normal\": [8, 8], \"condensed\": [8, 8], \"expanded\": [4, "
                "8]}, \"inverted\": true, \"drawerPins\": [2, 5]}"),
      std::string::npos)
      << text;

  // Star's own code-page numbers, no PC850, status by ESC ACK SOH.
  EXPECT_NE(
      text.find("{\"name\": \"Star TSP143\", \"normal\": 48, \"condensed\": 64, "
                "\"expanded\": 32, \"code128A\": 22, \"code128B\": 22, \"code128C\": 44, "
                "\"printableDots\": 576, \"family\": \"Star Line Mode\", \"images\": "
                "\"ESC X\", \"barcodes\": [\"EAN-13\", \"EAN-8\", \"UPC-A\", \"UPC-E\", "
                "\"Code 39\", \"ITF\", \"Codabar\", \"Code 93\"], \"codePages\": "
                "[{\"name\": \"Windows-1252\", \"number\": 32}, {\"name\": \"PC437\", "
                "\"number\": 1}, {\"name\": \"PC858\", \"number\": 4}, {\"name\": "
                "\"PC860\", \"number\": 6}], \"pdf417\": true, \"qrCode\": {\"moduleMin\": "
                "1, \"moduleMax\": 8, \"moduleStep\": 1, \"moduleDefault\": 4}, \"status\": "
                "\"ESC ACK SOH\", \"cuts\": [\"partial\"], \"textSizes\": {\"normal\": [6, 6], "
                "\"condensed\": [6, 6], \"expanded\": [3, 6]}, \"inverted\": true, "
                "\"drawerPins\": [2]}"),
      std::string::npos)
      << text;

  std::ostringstream human;
  EXPECT_EQ(cli::ListModels(human, cli::TListFormat::Human), 0);
  EXPECT_NE(human.str().find("\tPontos imprimíveis\tRecursos\n"), std::string::npos);
  EXPECT_NE(human.str().find("Daruma DR700\t48\t57\t28\t22\t22\t44\t576\tDaruma, imagens GS v 0, 7 "
                             "códigos de barras, QR, tabelas Windows-1252, estado, corte parcial, "
                             "texto até 2×1\n"),
            std::string::npos)
      << human.str();
}

}  // namespace
}  // namespace tillvox
