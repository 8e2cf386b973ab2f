// The DANFE library: an XML that is no NFC-e refused before any printing.
#include <danfe/Danfe.h>

#include <exception>
#include <string>

std::string UseDanfe() {
  try {
    tillvox::ReadNfce("<nota/>");
  } catch (const std::exception&) {
    return "danfe: refused";
  }
  return "danfe: not refused";
}
