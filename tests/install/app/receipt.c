/* A point-of-sale program in C built against the installed C interface:
 * receipt-c FILE prints "Olá" on a generic model into FILE. */
#include <stdio.h>

#include <tillvox/tillvox_c.h>

int main(int argc, char** argv) {
  tillvox_printer* printer = NULL;
  const char* version = NULL;
  if (argc != 2) return 2;
  if (tillvox_version(&version) != TILLVOX_OK ||
      tillvox_create("Gen\xC3\xA9rica 48 colunas", &printer) != TILLVOX_OK) {
    fprintf(stderr, "%s\n", tillvox_thread_error());
    return 1;
  }
  if (tillvox_open(printer, argv[1]) != TILLVOX_OK ||
      tillvox_print(printer, "Ol\xC3\xA1", 1) != TILLVOX_OK ||
      tillvox_close(printer) != TILLVOX_OK) {
    fprintf(stderr, "%s\n", tillvox_last_error(printer));
    tillvox_free(printer);
    return 1;
  }
  tillvox_free(printer);
  printf("C %s\n", version);
  return 0;
}
