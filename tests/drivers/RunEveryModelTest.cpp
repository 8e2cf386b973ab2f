// Every model prints a job script through the real `tillvox run` into a file,
// and the file holds exactly the bytes of the model's command set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "support/CaptureStream.h"

namespace tillvox {
namespace {

namespace fs = std::filesystem;

const char* const kScript =
    "Initialize\n"
    "SetFontStyles fsBold\n"
    "SetFontWidth fwExpanded\n"
    "SetAlignment taCenter\n"
    "Print \"Olá\" 1\n"
    "PrintCode128 \"1234\" csC true\n"
    "PrintQRCode \"abc\"\n"
    "CutPaper\n"
    "OpenDrawer\n";

std::string Spaces(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "20 ";
  return out;
}

// The ESC/POS QR code of "abc", for every model that keeps it.
const std::string kEscPosQR =
    "1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 43 04 1d 28 6b 03 00 31 45 30 "
    "1d 28 6b 06 00 31 50 30 61 62 63 1d 28 6b 03 00 31 51 30 ";

struct RunCase {
  const char* model;
  std::string bytes;
};

const RunCase kRuns[] = {
    {"Genérica 40 colunas", "4f 6c e1 0d 0a 31 32 33 34 61 62 63"},
    {"Genérica 48 colunas", "4f 6c e1 0d 0a 31 32 33 34 61 62 63"},
    {"ESC/POS 48 colunas",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 31 32 33 34 " +
         kEscPosQR + "1d 56 00 1b 70 00 64 64"},
    {"Bematech MP-2500 TH",
     "1b 40 1d f9 20 00 1b 74 02 1b 33 12 1b 45 1b 35 1b 2d 00 0f 1b 57 01 1b 61 01 "
     "4f 6c e1 0d 0a 1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 31 32 33 34 "
     "1d 6b 51 00 08 08 01 03 00 61 62 63 1b 6d 1b 76 64"},
    {"Bematech MP-4200 TH",
     "1b 40 1d f9 20 00 1b 74 02 1b 33 12 1b 45 1b 35 1b 2d 00 0f 1b 57 01 1b 61 01 "
     "4f 6c e1 0d 0a 1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 31 32 33 34 "
     "1d 6b 51 00 08 08 01 03 00 61 62 63 1b 6d 1b 76 64"},
    {"Daruma DR700",
     "1b 40 1b 74 10 1b 21 00 1b 45 1b 34 00 1b 2d 00 0f 1b 57 01 1b 6a 01 4f 6c e1 0d 0a "
     "1b 62 05 02 32 01 31 32 33 34 00 1b 81 05 00 04 30 61 62 63 "
     "0d 0a 0d 0a 0d 0a 0d 0a 1b 6d 1b 70"},
    {"Daruma DR800",
     "1b 40 1b 74 10 1b 21 00 1b 45 1b 34 00 1b 2d 00 0f 1b 57 01 1b 6a 01 4f 6c e1 0d 0a "
     "1b 62 05 02 32 01 31 32 33 34 00 1b 81 05 00 04 30 61 62 63 "
     "0d 0a 0d 0a 0d 0a 0d 0a 1b 6d 1b 70"},
    {"Epson TM-T20",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 " +
         kEscPosQR + "0d 0a 0d 0a 0d 0a 1d 56 00 1b 70 00 64 64"},
    {"Epson TM-T81",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 " +
         kEscPosQR + "0d 0a 0d 0a 0d 0a 1d 56 00 1b 70 00 64 64"},
    {"Datecs DPP-250",
     "1b 40 1b 75 0d 1b 21 00 1b 33 19 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 "
     "1d 53 00 1d 51 06 01 01 03 00 61 62 63 0a 0a 0a 1d 56 00 1b 70 00 64 64"},
    {"Datecs DPP-350",
     "1b 40 1b 75 0d 1b 21 00 1b 33 19 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 "
     "1d 53 00 1d 51 06 01 01 03 00 61 62 63 0a 0a 0a 1d 56 00 1b 70 00 64 64"},
    {"Diebold Procomp IM4X3T_A",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 31 32 33 34 " +
         kEscPosQR + "11 1b 26 30 0c 30"},
    {"Elgin i9",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 " +
         kEscPosQR + "0d 0a 0d 0a 0d 0a 1d 56 00 1b 70 00 64 64"},
    // Expanded: 28 columns on the 40-column model, 34 on the 48-column one.
    {"ESC/P 40 colunas",
     "1b 40 1b 28 74 03 00 00 03 00 1b 74 00 1b 50 1b 0f 1b 47 1b 35 1b 2d 00 12 1b 4d " +
         Spaces(12) + "4f 6c e1 0d 0a " + Spaces(12) + "31 32 33 34 " + Spaces(12) + "61 62 63"},
    {"ESC/P 48 colunas",
     "1b 40 1b 28 74 03 00 00 03 00 1b 74 00 1b 50 1b 0f 1b 47 1b 35 1b 2d 00 12 1b 4d " +
         Spaces(15) + "4f 6c e1 0d 0a " + Spaces(15) + "31 32 33 34 " + Spaces(15) + "61 62 63"},
    {"Xprinter XP-58",
     "1b 40 1b 74 10 1b 21 00 1b 21 08 1b 21 29 1b 61 01 4f 6c e1 0d 0a "
     "1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22 " +
         kEscPosQR + "1d 56 00 1b 70 00 64 64"},
    {"Star TSP143",
     "1b 40 1b 1d 74 20 1b 45 1b 2d 00 1b 1e 46 01 1b 69 00 01 1b 1d 61 01 4f 6c e1 0a "
     "1b 62 06 02 01 30 31 32 33 34 1e "
     "1b 1d 79 53 30 02 1b 1d 79 53 32 04 1b 1d 79 53 31 00 1b 1d 79 44 31 00 03 00 61 62 63 "
     "1b 1d 79 50 1b 64 03 1b 07 14 14 07"},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunEveryModel, TillvoxRunWritesTheModelsBytesToAFile) {
  const fs::path dir =
      fs::path(testing::TempDir()) / ("tillvox-run-models-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "job.txt";
  std::ofstream(script, std::ios::binary) << kScript;

  int index = 0;
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(c.model);
    const fs::path out = dir / ("model" + std::to_string(index++) + ".bin");
    const std::string command = std::string("'" TILLVOX_BINARY_DIR "/bin/tillvox' run --model '") +
                                c.model + "' --device '" + out.string() + "' '" + script.string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(test::Hex(ReadFile(out)), c.bytes);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tillvox
