// Every golden row of the driver byte tests read back by the preview of its
// model: what a driver writes, the preview must know, so no row leaves a
// problem on the receipt. Keeps the drivers' encoders and the preview's
// decoders in step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/DriverBytesRows.h"
#include "drivers/LayoutBytesRows.h"
#include "drivers/PictureBarcodeBytesRows.h"
#include "drivers/StarLineBytesRows.h"
#include "preview/Preview.h"

namespace tillvox::preview {
namespace {

// "1b 40" -> ESC @.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::vector<std::string> ProblemsOf(const char* model, const std::vector<std::string>& writes) {
  std::string bytes;
  for (const std::string& w : writes) bytes += FromHex(w);
  std::vector<std::string> problems;
  for (const TMark& m : InterpretReceipt(ProfileForModel(model), bytes).Marks) {
    if (m.Kind == TMarkKind::Problem) problems.push_back(m.Text);
  }
  return problems;
}

// The rows whose bytes the printer itself would not print as meant, kept as
// they are because they are the model's documented bytes: the preview says
// so, and says only that.
struct KnownProblem {
  const char* model;
  const char* operation;
  std::vector<std::string> problems;
};
const char kNoCodeSet[] = "Code 128 sem {A/{B/{C (conjunto automático)";
const KnownProblem kKnownProblems[] = {
    {test::kEP, "PrintCode128 1234 csC readable", {kNoCodeSet}},
    {test::kEP, "PrintCode128 odd csC digits, not readable: sent as given", {kNoCodeSet}},
    {test::kEP,
     "cut and bar code keep the print mode",
     {kNoCodeSet, "Code 128 inválido: sem dados"}},
    {test::kEP,
     "PrintQRCode of nothing still sends all five commands",
     {"QR code sem dados: nada impresso"}},
    {test::kT81, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
    {test::kT88, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
    {test::kT90, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
    {test::kT88III, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
    {test::kH5000, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
    {test::kSRP350, "PrintCode128 unknown subset: data unchanged", {kNoCodeSet}},
};

std::vector<std::string> Expected(const char* model, const char* operation) {
  for (const KnownProblem& k : kKnownProblems) {
    if (std::string(k.model) == model && std::string(k.operation) == operation) return k.problems;
  }
  return {};
}

template <class Cases>
void ExpectNoProblems(const Cases& cases) {
  for (const auto& c : cases) {
    for (const char* model : c.models) {
      SCOPED_TRACE(std::string(model) + ": " + c.operation);
      EXPECT_EQ(ProblemsOf(model, c.writes), Expected(model, c.operation));
    }
  }
}

TEST(GoldenRows, TheDriverByteRowsReadBackWithoutProblems) {
  ExpectNoProblems(test::driverbytes::kCases);
}

TEST(GoldenRows, ThePictureBarcodeAndCodeTableRowsReadBackWithoutProblems) {
  ExpectNoProblems(test::picturebytes::kCases);
}

TEST(GoldenRows, TheLayoutRowsReadBackWithoutProblems) {
  ExpectNoProblems(test::layoutbytes::kCases);
}

TEST(GoldenRows, TheStarLineRowsReadBackWithoutProblems) {
  ExpectNoProblems(test::starbytes::kCases);
}

}  // namespace
}  // namespace tillvox::preview
