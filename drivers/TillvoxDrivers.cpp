#include "drivers/TillvoxDrivers.h"

#include "drivers/TillvoxBematech.h"
#include "drivers/TillvoxDaruma.h"
#include "drivers/TillvoxDatecs.h"
#include "drivers/TillvoxDiebold.h"
#include "drivers/TillvoxESCP.h"
#include "drivers/TillvoxESCPOS.h"
#include "drivers/TillvoxElgin.h"
#include "drivers/TillvoxEpson.h"
#include "drivers/TillvoxModels.h"
#include "drivers/TillvoxXprinter.h"

namespace tillvox {

void AppendBuiltinDrivers(std::vector<const TTillvoxPrinterClass*>& registry) {
  // The order users see in every model list; append only at the end.
  registry.push_back(&PrinterClassOf<TTillvoxESCPOS48>());
  registry.push_back(&PrinterClassOf<TTillvoxBematech_MP2500TH>());
  registry.push_back(&PrinterClassOf<TTillvoxBematech_MP4200TH>());
  registry.push_back(&PrinterClassOf<TTillvoxDaruma_DR700>());
  registry.push_back(&PrinterClassOf<TTillvoxDaruma_DR800>());
  registry.push_back(&PrinterClassOf<TTillvoxEpson_TMT20>());
  registry.push_back(&PrinterClassOf<TTillvoxEpson_TMT81>());
  registry.push_back(&PrinterClassOf<TTillvoxDatecs_DPP250>());
  registry.push_back(&PrinterClassOf<TTillvoxDatecs_DPP350>());
  registry.push_back(&PrinterClassOf<TTillvoxDieboldProcompIM4X3T_A>());
  registry.push_back(&PrinterClassOf<TTillvoxElgin_i9>());
  registry.push_back(&PrinterClassOf<TTillvoxESCP40>());
  registry.push_back(&PrinterClassOf<TTillvoxESCP48>());
  registry.push_back(&PrinterClassOf<TTillvoxXprinter_XP58>());
  AppendModelRows(registry);
}

}  // namespace tillvox
