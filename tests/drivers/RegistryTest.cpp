// The registry holds the sixteen built-in models in catalogue order, each with
// the figures of its catalogue row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/Tillvox.h"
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
};

TEST(Registry, HoldsTheSixteenModelsInCatalogueOrderWithTheirFigures) {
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
  EXPECT_THROW(FindPrinterClass("Xprinter XP-80"), Exception);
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
            "Xprinter XP-58\t32\t42\t21\t14\t14\t28\t384\n");
}

}  // namespace
}  // namespace tillvox
