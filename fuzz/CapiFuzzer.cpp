// Fuzz target: random call sequences on the C interface. Each input byte
// picks a call; the bytes after it give its arguments: handles (live, freed,
// null or foreign), counts in and out of range, and texts that may be null,
// empty or invalid UTF-8. Every call must return a status with a message;
// a crash, a sanitizer report or an exception is a fault. Only the memory
// output is used, so the target writes no file and opens no device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tillvox/tillvox_c.h"

namespace {

class TInput {
 public:
  TInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Mostly in range, sometimes far out of it.
  int32_t Int() {
    const uint8_t b = Byte();
    if (b == 0xff) return INT32_MIN;
    if (b == 0xfe) return INT32_MAX;
    return static_cast<int32_t>(b) - 8;
  }
  // A text of up to 63 bytes, or null now and then. Each of the last few
  // texts keeps its own storage, so a call taking two stays valid.
  const char* Text() {
    const uint8_t length = Byte();
    if (length == 0xff) return nullptr;
    std::string& text = texts_[next_++ % texts_.size()];
    text.assign(reinterpret_cast<const char*>(data_ + pos_),
                std::min<size_t>(length % 64, size_ - std::min(pos_, size_)));
    pos_ += text.size();
    return text.c_str();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::array<std::string, 4> texts_;
  size_t next_ = 0;
};

const char* const kModels[] = {
    "Epson TM-T20",     "Bematech MP-4200 TH",      "Daruma DR800",  "Genérica 48 colunas",
    "ESC/P 40 colunas", "Diebold Procomp IM4X3T_A", "Datecs DPP-250"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInput in(data, size);
  std::vector<tillvox_printer*> live;
  tillvox_printer* freed = nullptr;
  char buffer[256];
  const auto pick = [&]() -> tillvox_printer* {
    const uint8_t b = in.Byte();
    if (b % 8 == 6) return nullptr;
    if (b % 8 == 7) return freed;  // refused by the registry, never followed
    return live.empty() ? nullptr : live[b % live.size()];
  };
  for (int calls = 0; calls < 200 && !in.Empty(); ++calls) {
    const uint8_t call = in.Byte();
    tillvox_printer* p = nullptr;
    switch (call % 30) {
      case 0: {
        const uint8_t m = in.Byte();
        const char* name = m < 0xf0 ? kModels[m % 7] : in.Text();
        if (live.size() < 4 && tillvox_create(name, &p) == TILLVOX_OK) {
          live.push_back(p);
          tillvox_open_memory(p);
        }
        break;
      }
      case 1:
        if (!live.empty()) {
          const size_t i = in.Byte() % live.size();
          tillvox_free(live[i]);
          freed = live[i];
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 2:
        p = pick();
        tillvox_print(p, in.Text(), in.Int());
        break;
      case 3:
        p = pick();
        tillvox_set_font_styles(p, in.Int());
        break;
      case 4:
        p = pick();
        tillvox_set_font_width(p, in.Int());
        break;
      case 5:
        p = pick();
        tillvox_set_alignment(p, in.Int());
        break;
      case 6:
        p = pick();
        tillvox_print_code128(p, in.Text(), in.Int(), in.Int());
        break;
      case 7:
        p = pick();
        tillvox_print_qrcode(p, in.Text());
        break;
      case 8: {
        p = pick();
        const int32_t kind = in.Int();
        const char* text = in.Text();
        tillvox_print_barcode(p, kind, text, static_cast<int32_t>(int64_t{in.Int()} + 60), in.Int(),
                              in.Int());
        break;
      }
      case 9: {
        p = pick();
        const char* text = in.Text();
        tillvox_print_pdf417(p, text, in.Int(), in.Int(), in.Int(), in.Int());
        break;
      }
      case 10:
        p = pick();
        tillvox_line_feed(p, in.Int());
        break;
      case 11:
        p = pick();
        tillvox_set_code_page(p, in.Int());
        break;
      case 12: {
        p = pick();
        const char* text = in.Text();
        tillvox_send_raw(p, text, text ? std::strlen(text) : 0);
        break;
      }
      case 13:
        p = pick();
        tillvox_send_bytes(p, in.Text(), nullptr);
        break;
      case 14: {
        p = pick();
        const uint32_t w = in.Byte() % 9, h = in.Byte() % 9;
        std::vector<uint8_t> rgba(size_t{w} * h * 4, in.Byte());
        tillvox_print_image_rgba(p, w, h, rgba.data(), in.Int(), in.Int());
        break;
      }
      case 15: {
        p = pick();
        const char* text = in.Text();
        if (text) tillvox_print_image_data(p, text, std::strlen(text), in.Int(), in.Int());
        break;
      }
      case 16: {
        p = pick();
        size_t length = 0;
        tillvox_memory_bytes(p, buffer, in.Byte(), &length);
        break;
      }
      case 17:
        p = pick();
        tillvox_close(p);
        break;
      case 18:
        p = pick();
        tillvox_open_memory(p);
        break;
      case 19:
        p = pick();
        tillvox_initialize(p);
        tillvox_cut_paper(p);
        break;
      case 20:
        p = pick();
        tillvox_set_model(p, in.Text());
        break;
      case 21: {
        tillvox_model_info info;
        tillvox_model_at(in.Int(), &info);
        tillvox_model_find(in.Text(), &info);
        break;
      }
      case 22:
        p = pick();
        tillvox_set_serial(p, in.Text(), in.Text());
        break;
      case 23: {
        p = pick();
        // A few columns of any width and alignment, or a count that lies.
        tillvox_column columns[4];
        for (tillvox_column& c : columns) c = {in.Int(), in.Int()};
        tillvox_set_columns(p, in.Byte() == 0xff ? nullptr : columns, in.Int() % 5);
        break;
      }
      case 24: {
        p = pick();
        const char* cells[4];
        std::string copies[4];
        for (int i = 0; i < 4; ++i) {
          const char* text = in.Text();
          copies[i] = text ? text : "";
          cells[i] = text ? copies[i].c_str() : nullptr;
        }
        tillvox_print_row(p, cells, in.Int() % 5);
        break;
      }
      case 25:
        p = pick();
        tillvox_print_wrapped(p, in.Text(), in.Int());
        tillvox_print_rule(p, in.Int());
        break;
      case 26: {
        p = pick();
        int32_t columns = 0;
        tillvox_set_text_size(p, in.Int(), in.Int());
        tillvox_columns(p, &columns);
        break;
      }
      case 27:
        p = pick();
        tillvox_set_inverted(p, in.Int());
        tillvox_cut_paper_as(p, in.Int());
        break;
      case 28:
        p = pick();
        tillvox_print_qrcode_options(p, in.Text(), in.Int(), in.Int());
        break;
      default: {
        p = pick();
        tillvox_printer_status status;
        tillvox_read_status(p, &status);
        tillvox_new_line(p);
        tillvox_open_drawer(p);
        break;
      }
    }
    // The messages are always there to read.
    (void)std::strlen(tillvox_last_error(p));
    (void)std::strlen(tillvox_thread_error());
  }
  for (tillvox_printer* printer : live) tillvox_free(printer);
  return 0;
}
