// Helpers of the preview tests: drawing bytes, scanning pixels, and decoding
// pictures with the real zbarimg.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "preview/Preview.h"

namespace tillvox::preview::test {

// The display names of the registered models, in registry order.
inline std::vector<std::string> ModelNames() {
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  return names;
}

// A model's name as a file name: letters and digits kept, the rest '_'.
inline std::string FileName(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline TPreviewProfile Profile(TCommandSet set, std::array<int, 3> columns = {48, 64, 32}) {
  TPreviewProfile p;
  p.CommandSet = set;
  p.Columns = columns;
  return p;
}

inline bool Dark(uint32_t pixel) {
  const int r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
  return r < 128 && g < 128 && b < 128;
}

// Paper coordinates (dots) of the dark pixels between rows top and bottom.
struct Ink {
  int Left = -1;
  int Right = -1;
  int Count = 0;
};

inline Ink InkIn(const TPreviewImage& image, double top, double bottom) {
  Ink ink;
  const int y0 = std::max(0, static_cast<int>(top) + kImageMargin);
  const int y1 = std::min(image.Height, static_cast<int>(bottom) + kImageMargin);
  for (int y = y0; y < y1; ++y) {
    for (int x = kImageMargin; x < image.Width - kImageMargin; ++x) {
      if (!Dark(image.At(x, y))) continue;
      const int px = x - kImageMargin;
      if (ink.Left < 0 || px < ink.Left) ink.Left = px;
      ink.Right = std::max(ink.Right, px);
      ++ink.Count;
    }
  }
  return ink;
}

// The characters of a printed line, as UTF-8.
inline std::string LineText(const TTextLine& line) {
  std::string s;
  for (const TGlyph& g : line.Glyphs) {
    const char32_t c = g.Code;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// The printed line whose characters spell the text (UTF-8).
inline const TTextLine* FindLine(const TReceipt& receipt, const std::string& text) {
  for (const TTextLine& line : receipt.Lines) {
    if (LineText(line) == text) return &line;
  }
  return nullptr;
}

// Bytes the set cannot print, between two lines of text, leave one problem
// mark with the mark's text, and both lines still print.
inline void ExpectOneProblemMark(TCommandSet set, const std::string& bytes,
                                 const std::string& mark) {
  SCOPED_TRACE(mark);
  const TReceipt r = InterpretReceipt(Profile(set), "antes\n" + bytes + "depois\n");
  ASSERT_EQ(r.Marks.size(), 1u);
  EXPECT_EQ(r.Marks[0].Kind, TMarkKind::Problem);
  EXPECT_EQ(r.Marks[0].Text, mark);
  EXPECT_NE(FindLine(r, "antes"), nullptr);
  EXPECT_NE(FindLine(r, "depois"), nullptr);
}

inline double LineTop(const TTextLine& line) {
  double h = 0;
  for (const TGlyph& g : line.Glyphs) h = std::max(h, g.Height);
  return line.Bottom - h;
}

// Every symbol zbarimg finds in the PNG, data only, in its order.
inline std::vector<std::string> ZbarDecode(const std::string& png, const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(TILLVOX_BINARY_DIR) / "preview-test-images";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".png");
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  // --raw keeps the data bytes as they are; one symbol per line, as none of
  // the test data holds a newline.
  const std::string command = "zbarimg --quiet --raw '" + file.string() + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (!pipe) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  EXPECT_NE(WEXITSTATUS(status), 127) << "zbarimg is not installed (Debian package zbar-tools)";
  std::vector<std::string> symbols;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    symbols.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return symbols;
}

inline std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The symbols zbarimg finds in the PNG, sorted: the order it reports them in
// is not the order on paper.
inline std::vector<std::string> SortedSymbols(const std::string& png, const std::string& name) {
  return Sorted(ZbarDecode(png, name));
}

}  // namespace tillvox::preview::test
