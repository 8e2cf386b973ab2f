#include "cli/JobScriptLexer.h"

#include <algorithm>

namespace tillvox::cli {

namespace tillvoxjobscript {
TResourceString SExpectedText("tillvoxjobscript.sexpectedtext",
                              "esperado um texto entre aspas em vez de: %s");
TResourceString SUnclosedQuote("tillvoxjobscript.sunclosedquote", "texto sem as aspas finais");
TResourceString SAfterQuote("tillvoxjobscript.safterquote",
                            "falta um espaço depois das aspas finais: %s");
TResourceString SBadEscape("tillvoxjobscript.sbadescape",
                           "sequência de escape inválida: %s (use \\\\ \\\" \\r \\n \\t \\0 "
                           "ou \\xHH)");
TResourceString SBadCount("tillvoxjobscript.sbadcount",
                          "quantidade inválida: %s (use um número de 0 a 255)");
TResourceString SBadValue("tillvoxjobscript.sbadvalue", "valor inválido: %s (use %s)");
}  // namespace tillvoxjobscript

using namespace tillvoxjobscript;

namespace jobscript {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    Token token;
    if (line[i] != '"') {
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      token.value = std::string(line.substr(start, i - start));
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        ++i;
        break;
      }
      if (c != '\\') {
        token.value.push_back(c);
        ++i;
        continue;
      }
      if (i + 1 >= line.size()) throw Exception(SUnclosedQuote.Value());
      const char e = line[i + 1];
      switch (e) {
        case '\\':
        case '"':
          token.value.push_back(e);
          break;
        case 'r':
          token.value.push_back('\r');
          break;
        case 'n':
          token.value.push_back('\n');
          break;
        case 't':
          token.value.push_back('\t');
          break;
        case '0':
          token.value.push_back('\0');
          break;
        case 'x': {
          const int hi = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
          const int lo = i + 3 < line.size() ? HexDigit(line[i + 3]) : -1;
          if (hi < 0 || lo < 0) {
            throw Exception(FormatMessage(SBadEscape.Value(),
                                          line.substr(i, std::min<size_t>(4, line.size() - i))));
          }
          token.value.push_back(static_cast<char>(hi * 16 + lo));
          i += 2;
          break;
        }
        default:
          throw Exception(FormatMessage(SBadEscape.Value(), line.substr(i, 2)));
      }
      i += 2;
    }
    if (!closed) throw Exception(SUnclosedQuote.Value());
    if (i < line.size() && !IsBlank(line[i])) {
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      throw Exception(FormatMessage(SAfterQuote.Value(), line.substr(i, end - i)));
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

uint8_t ParseCount(const Token& token) {
  const std::string& v = token.value;
  if (!token.quoted && !v.empty() && v.size() <= 3 &&
      v.find_first_not_of("0123456789") == std::string::npos) {
    const int n = std::stoi(v);
    if (n <= 255) return static_cast<uint8_t>(n);
  }
  throw Exception(FormatMessage(SBadCount.Value(), ShortenForMessage(v)));
}

const std::string& ParseText(const Token& token) {
  if (!token.quoted)
    throw Exception(FormatMessage(SExpectedText.Value(), ShortenForMessage(token.value)));
  return token.value;
}

}  // namespace jobscript

}  // namespace tillvox::cli
