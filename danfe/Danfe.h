/// \file
/// The DANFE NFC-e: the consumer's paper auxiliary of an authorised NFC-e
/// (model 65), read from its XML and laid out on any model's line width.
///
///     tillvox::TTillvox printer;
///     printer.SetDriverName("Bematech MP-4200 TH");
///     printer.DeviceName = "COM1";
///     const tillvox::TNfce nota = tillvox::ReadNfce(xml);  // raises on bad input
///     printer.Open();
///     tillvox::PrintDanfe(printer, nota);
///     printer.Close();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Tillvox.h"

namespace tillvox {

/// The largest XML ReadNfce accepts, in bytes. An authorised NFC-e of 990
/// items stays well below it.
inline constexpr size_t kNfceMaxXmlBytes = 1024 * 1024;

/// A postal address of the XML (enderEmit, enderDest), each part as written.
struct TNfceAddress {
  std::string Street;      ///< xLgr
  std::string Number;      ///< nro
  std::string Complement;  ///< xCpl
  std::string District;    ///< xBairro
  std::string City;        ///< xMun
  std::string State;       ///< UF
  std::string PostalCode;  ///< CEP, eight digits
  /// The parts that are present on one line: "Rua X, 10, Sala 2, Centro,
  /// Cidade - UF"; empty when none is.
  std::string OneLine() const;
};

/// One sold item (det/prod). Numbers keep the XML's decimal text.
struct TNfceItem {
  std::string Code;         ///< cProd
  std::string Description;  ///< xProd
  std::string Quantity;     ///< qCom
  std::string Unit;         ///< uCom
  std::string UnitValue;    ///< vUnCom
  std::string Total;        ///< vProd
};

/// One payment (pag/detPag).
struct TNfcePayment {
  std::string Kind;         ///< tPag, two digits
  std::string Description;  ///< xPag, when given
  std::string Value;        ///< vPag
  /// The kind in words ("Dinheiro", "Cartão de Crédito", "PIX" ...); xPag
  /// for "Outros" when the XML names it.
  std::string KindName() const;
};

/// What the DANFE NFC-e shows, taken from the XML as written (nothing is
/// recomputed: the QR code text and the consultation URL above all).
struct TNfce {
  std::string AccessKey;               ///< 44 digits, check digit verified
  std::string Environment;             ///< tpAmb: "1" production, "2" homologation
  std::string EmissionType;            ///< tpEmis: "1" normal, "9" off-line contingency ...
  std::string Number;                  ///< nNF
  std::string Series;                  ///< serie
  std::string IssuedAt;                ///< dhEmi, as in the XML
  std::string ContingencyAt;           ///< dhCont, when in contingency
  std::string IssuerName;              ///< emit/xNome
  std::string IssuerTradeName;         ///< emit/xFant, when given
  std::string IssuerDocument;          ///< emit/CNPJ (14 digits) or emit/CPF (11)
  std::string IssuerStateReg;          ///< emit/IE
  TNfceAddress IssuerAddress;          ///< emit/enderEmit
  bool HasConsumer = false;            ///< dest present with a document
  std::string ConsumerDocument;        ///< dest/CNPJ, dest/CPF or dest/idEstrangeiro
  std::string ConsumerDocumentKind;    ///< "CNPJ", "CPF" or "ID ESTRANGEIRO"
  std::string ConsumerName;            ///< dest/xNome, when given
  TNfceAddress ConsumerAddress;        ///< dest/enderDest, when given
  std::vector<TNfceItem> Items;        ///< det, in order
  std::string ProductsTotal;           ///< ICMSTot/vProd
  std::string Discount;                ///< ICMSTot/vDesc
  std::string Freight;                 ///< ICMSTot/vFrete
  std::string Insurance;               ///< ICMSTot/vSeg
  std::string OtherCharges;            ///< ICMSTot/vOutro
  std::string AmountDue;               ///< ICMSTot/vNF
  std::string ApproximateTaxes;        ///< ICMSTot/vTotTrib, when given
  std::vector<TNfcePayment> Payments;  ///< pag/detPag, in order
  std::string Change;                  ///< pag/vTroco, when given
  std::string AdditionalInfo;          ///< infAdic/infCpl, when given
  std::string Protocol;                ///< protNFe/infProt/nProt; empty for an NFe alone
  std::string AuthorisedAt;            ///< protNFe/infProt/dhRecbto
  std::string QrCode;                  ///< infNFeSupl/qrCode, exactly as written
  std::string ConsultationUrl;         ///< infNFeSupl/urlChave, exactly as written
};

/// Reads an nfeProc (NFC-e 4.00 with its protNFe) or an NFe alone, which
/// is printed as pending authorisation and is accepted only when emitted in
/// contingency. Raises with one Portuguese line naming what is wrong: not
/// XML, over kNfceMaxXmlBytes, a DOCTYPE (entities and external references
/// are never resolved), not model 65, a version other than 4.00, a missing
/// field, an access key whose check digit is wrong.
TNfce ReadNfce(const std::string& xml);

/// How PrintDanfe prints.
struct TDanfeOptions {
  /// The summarised DANFE: without the sale's detail (the items).
  bool Summary = false;
  /// Cuts the paper after the DANFE (the model's usual cut).
  bool Cut = true;
};

/// Prints the DANFE NFC-e on the open printer, division by division, at the
/// model's line width (32 to 64 columns). Initializes the printer first.
void PrintDanfe(TTillvox& printer, const TNfce& nota, const TDanfeOptions& options = {});

/// ReadNfce, then PrintDanfe: bad XML raises before anything is written.
void PrintDanfe(TTillvox& printer, const std::string& xml, const TDanfeOptions& options = {});

/// The access key's check digit (its 44th digit) from the first 43: modulo
/// 11 with weights 2 to 9 from the right; a remainder of 0 or 1 gives 0.
char AccessKeyCheckDigit(const std::string& first43);

/// A decimal text of the XML ("1234.5") in Brazilian form with at least
/// minDecimals and at most maxDecimals places ("1.234,50"), trailing zeros
/// past minDecimals dropped.
std::string BrazilianNumber(const std::string& decimal, int minDecimals, int maxDecimals);

}  // namespace tillvox
