/* The receipt of examples/recibo.job through the C interface.
 * Usage: recibo-c MODEL DEVICE */
#include <stdio.h>
#include <stdlib.h>

#include <tillvox/tillvox_c.h>

#ifdef _WIN32
/* windows.h first: shellapi.h needs its types. */
#include <windows.h>
/* CommandLineToArgvW */
#include <shellapi.h>

/* The arguments as UTF-8: the ANSI ones Windows gives main cannot carry
 * every model or file name. */
static char** utf8_arguments(int* argc) {
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), argc);
  char** args = wide ? (char**)calloc((size_t)*argc + 1, sizeof(char*)) : NULL;
  int i;
  for (i = 0; args && i < *argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
    args[i] = (char*)malloc((size_t)size);
    if (args[i]) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, args[i], size, NULL, NULL);
  }
  LocalFree(wide);
  return args;
}
#endif

/* Stops at the first failure, naming it. */
#define TRY(call)                                           \
  do {                                                      \
    if ((call) != TILLVOX_OK) {                             \
      fprintf(stderr, "%s\n", tillvox_last_error(printer)); \
      tillvox_free(printer);                                \
      return 1;                                             \
    }                                                       \
  } while (0)

/* Quantity, item (the rest of the line) and price; then label and total. */
static const tillvox_column items[] = {
    {3, TILLVOX_ALIGN_RIGHT}, {0, TILLVOX_ALIGN_LEFT}, {10, TILLVOX_ALIGN_RIGHT}};
static const tillvox_column totals[] = {{0, TILLVOX_ALIGN_LEFT}, {10, TILLVOX_ALIGN_RIGHT}};
static const char* const bread[] = {"2 x", "P\xC3\xA3o franc\xC3\xAAs", "R$ 1,60"};
static const char* const coffee[] = {"1 x", "Caf\xC3\xA9 com leite", "R$ 6,50"};
static const char* const cheese_bread[] = {"1 x", "P\xC3\xA3o de queijo", "R$ 4,90"};
static const char* const total[] = {"TOTAL", "R$ 13,00"};

int main(int argc, char** argv) {
  tillvox_printer* printer = NULL;
#ifdef _WIN32
  argv = utf8_arguments(&argc);
  if (argv == NULL) return 1;
#endif
  if (argc != 3) {
    fprintf(stderr, "uso: recibo-c MODELO DISPOSITIVO\n");
    return 2;
  }
  if (tillvox_create(argv[1], &printer) != TILLVOX_OK) {
    fprintf(stderr, "%s\n", tillvox_thread_error());
    return 1;
  }
  TRY(tillvox_open(printer, argv[2]));
  TRY(tillvox_initialize(printer));
  TRY(tillvox_set_alignment(printer, TILLVOX_ALIGN_CENTER));
  TRY(tillvox_set_font_width(printer, TILLVOX_FONT_EXPANDED));
  TRY(tillvox_set_font_styles(printer, TILLVOX_BOLD));
  TRY(tillvox_print(printer, "Padaria P\xC3\xA3o Quente", 1));
  TRY(tillvox_set_font_width(printer, TILLVOX_FONT_NORMAL));
  TRY(tillvox_set_font_styles(printer, 0));
  TRY(tillvox_print(printer, "Rua das Flores, 123 - S\xC3\xA3o Paulo", 1));
  TRY(tillvox_print(printer, "CNPJ 12.345.678/0001-90", 2));
  TRY(tillvox_set_alignment(printer, TILLVOX_ALIGN_LEFT));
  TRY(tillvox_print_rule(printer, TILLVOX_RULE_SINGLE));
  TRY(tillvox_set_columns(printer, items, 3));
  TRY(tillvox_print_row(printer, bread, 3));
  TRY(tillvox_print_row(printer, coffee, 3));
  TRY(tillvox_print_row(printer, cheese_bread, 3));
  TRY(tillvox_print_rule(printer, TILLVOX_RULE_SINGLE));
  TRY(tillvox_set_font_styles(printer, TILLVOX_BOLD));
  TRY(tillvox_set_columns(printer, totals, 2));
  TRY(tillvox_print_row(printer, total, 2));
  TRY(tillvox_set_font_styles(printer, 0));
  TRY(tillvox_print_wrapped(printer,
                            "Forma de pagamento: cart\xC3\xA3o de d\xC3\xA9"
                            "bito",
                            2));
  TRY(tillvox_set_alignment(printer, TILLVOX_ALIGN_CENTER));
  TRY(tillvox_print_code128(printer, "35240112345678000190", TILLVOX_CODE128_C, 1));
  TRY(tillvox_new_line(printer));
  TRY(tillvox_print_qrcode(
      printer,
      "https://nfce.fazenda.example/qrcode?p=35240112345678000190650010000012341000012345"));
  TRY(tillvox_new_line(printer));
  TRY(tillvox_print(printer, "Obrigado e volte sempre!", 3));
  TRY(tillvox_cut_paper(printer));
  TRY(tillvox_open_drawer(printer));
  TRY(tillvox_close(printer));
  tillvox_free(printer);
  return 0;
}
