// What the preview writes on the receipt beside the print: cuts, the
// drawer, and the problems it found in the bytes, in words the user reads.
#include <cstdio>

#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview::detail {

TResourceString STruncated("tillvoxpreview.struncated",
                           "pré-visualização interrompida: recibo com mais de 2 m");
TResourceString SUnknownCommand("tillvoxpreview.sunknowncommand", "comando desconhecido: %s");
TResourceString SIncomplete("tillvoxpreview.sincomplete", "comando incompleto: %s");
TResourceString SInvalidParameter("tillvoxpreview.sinvalidparameter", "parâmetro inválido: %s");
TResourceString SFullCut("tillvoxpreview.sfullcut", "corte total");
TResourceString SPartialCut("tillvoxpreview.spartialcut", "corte parcial");
TResourceString SDrawer("tillvoxpreview.sdrawer", "gaveta acionada");
TResourceString SReverseFeed("tillvoxpreview.sreversefeed", "avanço reverso não desenhado: %s");
TResourceString SNationalSet("tillvoxpreview.snationalset",
                             "conjunto internacional %d não desenhado");
TResourceString SCodeTable("tillvoxpreview.scodetable", "tabela de caracteres não desenhada: %s");
TResourceString STooWide("tillvoxpreview.stoowide",
                         "símbolo mais largo que a área de impressão (%d > %d pontos): cortado");
TResourceString STooManyPictures("tillvoxpreview.stoomanypictures",
                                 "imagens demais neste recibo: o resto não é desenhado");
TResourceString SPictureNotDrawn("tillvoxpreview.spicturenotdrawn", "imagem não desenhada: %s");
TResourceString SNvPicture("tillvoxpreview.snvpicture",
                           "imagem %d guardada na impressora (FS p): não desenhada");
TResourceString SStoredPicture("tillvoxpreview.sstoredpicture",
                               "imagem guardada na impressora (%s): não desenhada");
TResourceString SColumnPicture("tillvoxpreview.scolumnpicture",
                               "imagem em colunas (GS ( L) não desenhada: %s");
TResourceString SNoDownload("tillvoxpreview.snodownload",
                            "imagem (GS /) não definida: nada impresso");
TResourceString SBarcodeNotDrawn("tillvoxpreview.sbarcodenotdrawn",
                                 "código de barras não desenhado: %s");
TResourceString SSymbol2dNotDrawn("tillvoxpreview.ssymbol2dnotdrawn",
                                  "símbolo 2D não desenhado: %s");
TResourceString SSymbolInvalid("tillvoxpreview.ssymbolinvalid", "%s inválido: %s");
TResourceString SSymbolEmpty("tillvoxpreview.ssymbolempty", "%s sem dados: nada impresso");
TResourceString SSymbolFailed("tillvoxpreview.ssymbolfailed", "%s não impresso: %s");
TResourceString SCode128Automatic("tillvoxpreview.scode128automatic",
                                  "Code 128 sem {A/{B/{C (conjunto automático)");
TResourceString SCode128Selection("tillvoxpreview.scode128selection", "seleção desconhecida {%s");
TResourceString SCode128SetC("tillvoxpreview.scode128setc", "byte %s fora do conjunto C");
TResourceString SQrModel("tillvoxpreview.sqrmodel", "QR modelo %d desenhado como 2");

std::string HexBytes(std::string_view bytes) {
  constexpr size_t kShown = 12;
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  if (bytes.size() > kShown) out += " …";
  return out;
}

void Interpreter::Mark(TMarkKind kind, std::string text) {
  FlushLineIfPending();
  if (receipt_.Truncated) return;
  receipt_.Marks.push_back({kind, y_, std::move(text), start_});
  Advance(kMarkRow);
}

void Interpreter::Problem(std::string text) { Mark(TMarkKind::Problem, std::move(text)); }

void Interpreter::Invalid(std::string_view rest, size_t len) {
  Problem(FormatMessage(SInvalidParameter.Value(), HexBytes(rest.substr(0, len))));
}

// The stream ends inside a command: show what arrived and stop.
void Interpreter::Incomplete(size_t len) {
  Problem(FormatMessage(SIncomplete.Value(), HexBytes(bytes_.substr(pos_, len))));
  pos_ += len;
}

size_t Interpreter::IncompleteAll(std::string_view rest) {
  Incomplete(rest.size());
  return rest.size();
}

void Interpreter::Cut(bool partial) {
  Mark(partial ? TMarkKind::PartialCut : TMarkKind::FullCut,
       partial ? SPartialCut.Value() : SFullCut.Value());
}

}  // namespace tillvox::preview::detail
