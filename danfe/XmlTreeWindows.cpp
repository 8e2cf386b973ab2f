// The NFC-e XML read with Windows' own XmlLite: DTDs prohibited (a DOCTYPE
// is an error of the reader), no resolver, so nothing outside the text is
// read and no entity of a declaration is expanded.
#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "danfe/XmlTree.h"

namespace tillvox {

namespace {

using TCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using TCreateInput = HRESULT(WINAPI*)(IUnknown*, IMalloc*, LPCWSTR, BOOL, LPCWSTR,
                                      IXmlReaderInput**);

constexpr std::wstring_view kXmlnsUri = L"http://www.w3.org/2000/xmlns/";

template <typename T>
struct TComPtr {
  T* P = nullptr;
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  ~TComPtr() {
    if (P) P->Release();
  }
};

// The input as the stream XmlLite reads, without Shlwapi's memory stream,
// which would bring Shlwapi and User32 into the process for this alone.
// COM interfaces have no virtual destructor: an object ends through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TInputStream final : public ISequentialStream {
 public:
  explicit TInputStream(std::string_view data) : Data(data) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(ISequentialStream)) {
      *object = static_cast<ISequentialStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // It lives on the stack of the one parse, which outlives the reader.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    const size_t n = std::min<size_t>(size, Data.size() - Position);
    std::memcpy(buffer, Data.data() + Position, n);
    Position += n;
    if (read) *read = static_cast<ULONG>(n);
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }

 private:
  std::string_view Data;
  size_t Position = 0;
};
#pragma GCC diagnostic pop

// MinGW has no import library for xmllite.dll: it is found in System32 only,
// never beside the program.
struct TXmlLite {
  TCreateXmlReader CreateReader = nullptr;
  TCreateInput CreateInput = nullptr;
  TXmlLite() {
    HMODULE dll = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll) return;
    CreateReader = reinterpret_cast<TCreateXmlReader>(
        reinterpret_cast<void*>(GetProcAddress(dll, "CreateXmlReader")));
    CreateInput = reinterpret_cast<TCreateInput>(
        reinterpret_cast<void*>(GetProcAddress(dll, "CreateXmlReaderInputWithEncodingName")));
  }
};

std::string Utf8(const WCHAR* text, UINT length) {
  if (length == 0) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), s.data(), size, nullptr, nullptr);
  return s;
}

// XmlLite's reasons, in the user's language.
const char* ReaderFault(HRESULT hr) {
  switch (static_cast<uint32_t>(hr)) {
    case MX_E_INPUTEND:
      return "fim inesperado do arquivo";
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
    case WC_E_ENCNAME:
      return "codificação de caracteres não aceita";
    case WC_E_GREATERTHAN:
    case WC_E_LESSTHAN:
    case WC_E_NAME:
    case WC_E_NAMECHARACTER:
    case WC_E_WHITESPACE:
      return "marca malformada";
    case WC_E_QUOTE:
    case WC_E_EQUAL:
      return "atributo malformado";
    case WC_E_SEMICOLON:
    case WC_E_HEXDIGIT:
    case WC_E_DIGIT:
      return "referência malformada";
    case WC_E_XMLCHARACTER:
      return "caractere não aceito em XML";
    case WC_E_ELEMENTMATCH:
      return "marca de fechamento sem a de abertura";
    case WC_E_ROOTELEMENT:
    case WC_E_SYNTAX:
      return "erro de sintaxe";
    case WC_E_CDSECT:
    case WC_E_CDSECTEND:
      return "seção CDATA malformada";
    case WC_E_COMMENT:
      return "comentário malformado";
    case WC_E_PI:
      return "instrução de processamento malformada";
    case WC_E_UNIQUEATTRIBUTE:
      return "atributo repetido";
    case WC_E_UNDECLAREDENTITY:
      return "referência a entidade não declarada";
    case NC_E_UNDECLAREDPREFIX:
      return "prefixo de namespace não declarado";
    case SC_E_MAXELEMENTDEPTH:
      return "elementos aninhados demais";
    case static_cast<uint32_t>(E_OUTOFMEMORY):
      return "memória insuficiente";
    default:
      return "erro de leitura";
  }
}

// XmlLite tells a line and a column (in UTF-16 units, from 1); the message
// names the byte, as on Linux.
int64_t ByteOffset(std::string_view xml, UINT line, UINT column) {
  size_t i = 0;
  for (UINT l = 1; l < line && i < xml.size(); ++i) {
    if (xml[i] == '\n' || (xml[i] == '\r' && (i + 1 == xml.size() || xml[i + 1] != '\n'))) ++l;
  }
  for (UINT c = 1; c < column && i < xml.size(); ++c) {
    const auto lead = static_cast<unsigned char>(xml[i]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 4) ++c;
    i += length;
  }
  return static_cast<int64_t>(i < xml.size() ? i : xml.size());
}

bool Malformed(TXmlFault& fault, const char* reason, int64_t offset) {
  fault.Kind = TXmlFault::Malformed;
  fault.Reason = reason;
  fault.Offset = offset;
  return false;
}

}  // namespace

bool ParseXmlTree(std::string_view xml, TXmlTree& tree, TXmlFault& fault) {
  static const TXmlLite lite;
  if (!lite.CreateReader || !lite.CreateInput) {
    return Malformed(fault, "o leitor de XML do Windows (xmllite.dll) não foi encontrado", 0);
  }
  TInputStream stream(xml);
  TComPtr<IXmlReader> reader;
  TComPtr<IXmlReaderInput> input;
  // UTF-8 whatever the declaration says, as on Linux.
  if (FAILED(
          lite.CreateReader(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader.P), nullptr)) ||
      FAILED(reader.P->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader.P->SetProperty(XmlReaderProperty_XmlResolver, 0)) ||
      FAILED(reader.P->SetProperty(XmlReaderProperty_MaxElementDepth, kXmlMaxDepth + 1)) ||
      FAILED(lite.CreateInput(&stream, nullptr, L"utf-8", FALSE, nullptr, &input.P)) ||
      FAILED(reader.P->SetInput(input.P))) {
    return Malformed(fault, "memória insuficiente", 0);
  }
  TXmlTreeBuilder builder(tree, xml.size());
  UINT line = 0;
  UINT column = 0;
  const auto where = [&]() {
    reader.P->GetLineNumber(&line);
    reader.P->GetLinePosition(&column);
    return ByteOffset(xml, line, column);
  };
  // Wine's reader reports an element left open at the end of the input
  // again and again, at the same place.
  std::pair<UINT, UINT> lastElement{0, 0};
  // Each node takes at least one byte of the input; more nodes than bytes
  // is a reader going round in circles (Wine's repeats an element left open).
  size_t nodes = 0;
  XmlNodeType type = XmlNodeType_None;
  HRESULT hr = S_OK;
  while ((hr = reader.P->Read(&type)) == S_OK) {
    if (++nodes > xml.size()) return Malformed(fault, "erro de leitura", where());
    const WCHAR* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        const WCHAR* prefix = nullptr;
        UINT prefixLength = 0;
        const WCHAR* name = nullptr;
        UINT nameLength = 0;
        const WCHAR* uri = nullptr;
        UINT uriLength = 0;
        if (FAILED(reader.P->GetPrefix(&prefix, &prefixLength)) ||
            FAILED(reader.P->GetLocalName(&name, &nameLength)) ||
            FAILED(reader.P->GetNamespaceUri(&uri, &uriLength))) {
          return Malformed(fault, "erro de leitura", where());
        }
        reader.P->GetLineNumber(&line);
        reader.P->GetLinePosition(&column);
        if (lastElement == std::pair(line, column)) {
          return Malformed(fault, "fim inesperado do arquivo", ByteOffset(xml, line, column));
        }
        lastElement = {line, column};
        const bool empty = reader.P->IsEmptyElement();
        if (!builder.Start(Utf8(prefix, prefixLength), Utf8(name, nameLength),
                           Utf8(uri, uriLength))) {
          return Malformed(
              fault,
              builder.Depth() == 0 ? "mais de um elemento raiz" : "elementos aninhados demais",
              where());
        }
        for (HRESULT a = reader.P->MoveToFirstAttribute(); a == S_OK;
             a = reader.P->MoveToNextAttribute()) {
          if (FAILED(reader.P->GetNamespaceUri(&uri, &uriLength)) ||
              FAILED(reader.P->GetQualifiedName(&name, &nameLength)) ||
              FAILED(reader.P->GetValue(&text, &length))) {
            return Malformed(fault, "erro de leitura", where());
          }
          if (std::wstring_view(uri, uriLength) == kXmlnsUri) continue;
          builder.Attribute(Utf8(name, nameLength), Utf8(text, length));
        }
        reader.P->MoveToElement();
        if (empty) builder.End();
        break;
      }
      case XmlNodeType_EndElement:
        builder.End();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_Whitespace:
      case XmlNodeType_CDATA:
        if (FAILED(reader.P->GetValue(&text, &length))) {
          return Malformed(fault, "erro de leitura", where());
        }
        if (type == XmlNodeType_CDATA) {
          builder.Cdata(Utf8(text, length));
        } else {
          builder.Text(Utf8(text, length), type == XmlNodeType_Whitespace);
        }
        break;
      case XmlNodeType_DocumentType:
        fault.Kind = TXmlFault::Doctype;
        return false;
      default:
        builder.Mark();
        break;
    }
  }
  if (static_cast<uint32_t>(hr) == WC_E_DTDPROHIBITED) {
    fault.Kind = TXmlFault::Doctype;
    return false;
  }
  if (FAILED(hr)) return Malformed(fault, ReaderFault(hr), where());
  if (builder.Depth() != 0) return Malformed(fault, "fim inesperado do arquivo", where());
  if (!builder.HasRoot()) {
    return Malformed(fault, "nenhum elemento", static_cast<int64_t>(xml.size()));
  }
  return true;
}

}  // namespace tillvox
