// Laying out a 30-item sale receipt with columns, wrapped item names, rules
// and a wrapped observation, on a 48-column ESC/POS model, into a memory
// output. bench/layout-encoder/ times the same receipt with an independent
// encoder's table() for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Tillvox.h"

namespace {

struct Item {
  std::string name;
  std::string quantity;
  std::string price;
};

// 30 items, accented names, some too long for their column so they wrap.
std::vector<Item> Items() {
  const char* const names[] = {"Pão francês",   "Café com leite",
                               "Pão de queijo", "Açúcar cristal refinado especial 1 kg",
                               "Manteiga",      "Suco de laranja natural integral sem açúcar"};
  std::vector<Item> items;
  for (int i = 0; i < 30; ++i) {
    items.push_back({names[i % 6], std::to_string(1 + i % 4),
                     std::to_string(1 + i) + "," + std::to_string(10 + i % 90)});
  }
  return items;
}

void LayOut(tillvox::TTillvox& p, const std::vector<Item>& items) {
  using namespace tillvox;
  p.OpenMemory();
  p.Initialize();
  p.SetAlignment(taCenter);
  p.PrintWrapped("Padaria Pão Quente - Rua das Flores, 123 - São Paulo", 1);
  p.SetAlignment(taLeftJustify);
  p.PrintRule(rsDouble);
  p.SetColumns({{0, taLeftJustify}, {4, taRightJustify}, {10, taRightJustify}});
  p.PrintRow({"Item", "Qtd", "Valor"});
  p.PrintRule();
  for (const Item& item : items) p.PrintRow({item.name, item.quantity, item.price});
  p.PrintRule();
  p.SetColumns({{0, taLeftJustify}, {12, taRightJustify}});
  p.PrintRow({"TOTAL", "R$ 512,40"});
  p.PrintWrapped(
      "Observação: troca somente com a nota fiscal e a embalagem original, em até sete dias "
      "corridos; obrigado pela preferência e volte sempre!",
      2);
  p.CutPaper(ckPartial);
  p.Close();
}

void BM_LayOutReceipt30Items(benchmark::State& state) {
  tillvox::TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  const std::vector<Item> items = Items();
  size_t bytes = 0;
  for (auto _ : state) {
    LayOut(printer, items);
    bytes = printer.GetMemoryBytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LayOutReceipt30Items);

}  // namespace
