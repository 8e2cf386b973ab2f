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

// tests/danfe/fixtures/contingencia.xml: an NFC-e the DANFE prints, for
// inputs one byte away from it.
const char* const kNfce = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><infNFe versao="4.00" Id="NFe35261246813579000102650010000000779481516237"><ide><cUF>35</cUF><cNF>48151623</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>77</nNF><dhEmi>2026-12-17T10:30:15-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>9</tpEmis><cDV>7</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Tillvox 1.0</verProc><dhCont>2026-12-17T10:29:00-03:00</dhCont><xJust>Sem comunicação com a SEFAZ do estado</xJust></ide><emit><CNPJ>46813579000102</CNPJ><xNome>Mercadinho Bom Preço Ltda</xNome><xFant>Bom Preço</xFant><enderEmit><xLgr>Rua das Laranjeiras</xLgr><nro>123</nro><xCpl>Loja 2</xCpl><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF><CEP>01010000</CEP><cPais>1058</cPais><xPais>Brasil</xPais></enderEmit><IE>111222333444</IE><CRT>1</CRT></emit><det nItem="1"><prod><cProd>10</cProd><cEAN>SEM GTIN</cEAN><xProd>Café torrado 500 g</xProd><NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>3.0000</qCom><vUnCom>15.9000000000</vUnCom><vProd>47.70</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>3.0000</qTrib><vUnTrib>15.9000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det><total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>47.70</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>47.70</vNF><vTotTrib>0.00</vTotTrib></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>2.30</vTroco></pag></infNFe><infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=35261246813579000102650010000000779481516237|2|1|17|47.70|6B2F4A7C9E1D3B5A7C9E1F3B5D7A9C1E3F5B7D9A|1|A1B2C3D4E5F60718293A4B5C6D7E8F9012345678]]></qrCode><urlChave>https://www.nfce.fazenda.sp.gov.br/NFCeConsulta</urlChave></infNFeSupl><Signature xmlns="http://www.w3.org/2000/09/xmldsig#"/></NFe>)xml";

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
      case 29:
        if (in.Byte() % 2 == 0) {
          // The DANFE of a short text (not XML, or cut short), or of a
          // valid NFC-e with a byte of the input in one place.
          p = pick();
          const uint8_t where = in.Byte();
          const uint8_t what = in.Byte();
          const int32_t summary = in.Int();
          if (where < 0x80) {
            const char* text = in.Text();
            tillvox_print_danfe(p, text, text ? std::strlen(text) : 0, summary);
          } else {
            std::string xml = kNfce;
            xml[where % xml.size()] = static_cast<char>(what);
            tillvox_print_danfe(p, xml.data(), xml.size(), summary);
          }
          break;
        }
        [[fallthrough]];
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
