/* The C interface from C: statuses and messages for bad input, the memory
 * output, the model list, errors per handle and per thread.
 * Usage: tillvox_tests_capi_c SCRATCH_DIR */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tillvox/tillvox_c.h>

static int passed = 0;
static int failed = 0;

#define CHECK(cond)                                                      \
  do {                                                                   \
    if (cond) {                                                          \
      ++passed;                                                          \
    } else {                                                             \
      ++failed;                                                          \
      fprintf(stderr, "%s:%d: falhou: %s\n", __FILE__, __LINE__, #cond); \
    }                                                                    \
  } while (0)

static int contains(const char* text, const char* part) { return strstr(text, part) != NULL; }

static void test_version_and_models(void) {
  const char* version = NULL;
  int32_t count = 0;
  tillvox_model_info info;
  int found_epson = 0;
  int32_t i;
  CHECK(tillvox_version(&version) == TILLVOX_OK && version && version[0] >= '1');
  CHECK(tillvox_version(NULL) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_model_count(&count) == TILLVOX_OK && count > 10);
  for (i = 0; i < count; ++i) {
    CHECK(tillvox_model_at(i, &info) == TILLVOX_OK);
    if (strcmp(info.name, "Epson TM-T20") == 0) {
      found_epson = 1;
      CHECK(info.columns_normal == 48 && info.columns_condensed == 64 &&
            info.printable_dots == 576);
    }
  }
  CHECK(found_epson);
  CHECK(tillvox_model_at(count, &info) == TILLVOX_BAD_ARGUMENT);
  CHECK(contains(tillvox_thread_error(), "modelo"));
  CHECK(tillvox_model_at(-1, &info) == TILLVOX_BAD_ARGUMENT);
  /* Names compare without regard to case and come back as registered. */
  CHECK(tillvox_model_find("gen\xC3\xA9rica 40 colunas", &info) == TILLVOX_OK &&
        strcmp(info.name, "Gen\xC3\xA9rica 40 colunas") == 0 && info.columns_expanded == 40 &&
        info.printable_dots == 0);
}

static void test_unknown_model(void) {
  tillvox_printer* p = (tillvox_printer*)&p; /* set to null on failure */
  CHECK(tillvox_create("Impressora Que Nao Existe", &p) == TILLVOX_FAILED);
  CHECK(p == NULL);
  CHECK(strcmp(tillvox_thread_error(),
               "Impressora n\xC3\xA3o registrada: Impressora Que Nao Existe") == 0);
  CHECK(tillvox_create(NULL, &p) == TILLVOX_BAD_ARGUMENT && p == NULL);
  CHECK(tillvox_create("Epson TM-T20", NULL) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_create("Epson\xC3(", &p) == TILLVOX_BAD_ARGUMENT);
  CHECK(contains(tillvox_thread_error(), "UTF-8"));
}

static void test_bad_handles(void) {
  tillvox_printer* p = NULL;
  tillvox_printer* stale = NULL;
  CHECK(tillvox_print(NULL, "x", 1) == TILLVOX_BAD_HANDLE);
  CHECK(contains(tillvox_thread_error(), "Impressora inv\xC3\xA1lida"));
  CHECK(strcmp(tillvox_last_error(NULL), tillvox_thread_error()) == 0);
  CHECK(tillvox_free(NULL) == TILLVOX_OK);
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK);
  stale = p;
  CHECK(tillvox_free(p) == TILLVOX_OK);
  /* A freed handle is refused, never followed. */
  CHECK(tillvox_initialize(stale) == TILLVOX_BAD_HANDLE);
  CHECK(tillvox_free(stale) == TILLVOX_BAD_HANDLE);
  CHECK(tillvox_close((tillvox_printer*)"not a printer") == TILLVOX_BAD_HANDLE);
  /* The next printer takes the freed one's place; the old handle still
   * names nothing, and a failure on it leaves the new printer's message. */
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK && p != stale);
  CHECK(tillvox_print(p, "x", 1) == TILLVOX_FAILED);
  CHECK(tillvox_open_memory(stale) == TILLVOX_BAD_HANDLE);
  CHECK(contains(tillvox_last_error(p), "n\xC3\xA3o est\xC3\xA1 aberta"));
  CHECK(strcmp(tillvox_last_error(stale), tillvox_thread_error()) == 0);
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

static void test_bad_arguments(void) {
  tillvox_printer* p = NULL;
  int32_t sent = -1;
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK);
  /* Before open: the facade's own message. */
  CHECK(tillvox_print(p, "x", 1) == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "n\xC3\xA3o est\xC3\xA1 aberta"));
  CHECK(strcmp(tillvox_last_error(p), tillvox_thread_error()) == 0);
  CHECK(tillvox_open_memory(p) == TILLVOX_OK);
  CHECK(strcmp(tillvox_last_error(p), "") == 0);
  CHECK(tillvox_print(p, NULL, 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(strcmp(tillvox_last_error(p), "Argumento nulo: text.") == 0);
  CHECK(tillvox_print(p, "caf\xE9", 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print(p, "x", 256) == TILLVOX_BAD_ARGUMENT);
  CHECK(contains(tillvox_last_error(p), "line_breaks: 256 (use 0 a 255)"));
  CHECK(tillvox_set_alignment(p, 3) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_font_width(p, -1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_font_styles(p, 16) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_code128(p, "12345", 3, 0) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_code_page(p, 5) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_barcode(p, 8, "123", 80, 2, 2) == TILLVOX_BAD_ARGUMENT);
  /* The facade's checks, in its words. */
  CHECK(tillvox_print_barcode(p, TILLVOX_BARCODE_EAN13, "12345", 80, 2, 2) == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "EAN-13"));
  CHECK(tillvox_print_barcode(p, TILLVOX_BARCODE_EAN13, "789012345678", 80, 9, 2) ==
        TILLVOX_FAILED);
  CHECK(tillvox_print_pdf417(p, "x", 31, 1, 3, 3) == TILLVOX_FAILED);
  CHECK(tillvox_print_image_file(p, "/nao/existe.png", 0, 0) == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "/nao/existe.png"));
  CHECK(tillvox_print_image_data(p, "GIF89a", 6, 0, 0) == TILLVOX_FAILED);
  CHECK(tillvox_print_image_rgba(p, 0, 1, "", 0, 0) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_send_bytes(p, "27,x", &sent) == TILLVOX_FAILED);
  CHECK(tillvox_send_raw(p, NULL, 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_serial(p, "speed", "abc") == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "--speed"));
  CHECK(tillvox_set_serial(p, "velocity", "1") == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_serial(p, "parity", "pbEven") == TILLVOX_OK);
  CHECK(tillvox_set_server("host name") == TILLVOX_FAILED);
  CHECK(contains(tillvox_thread_error(), "Servidor de impress\xC3\xA3o inv\xC3\xA1lido"));
  CHECK(tillvox_set_model(p, "Nenhum") == TILLVOX_FAILED);
  CHECK(tillvox_read_status(p, NULL) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_memory_bytes(p, NULL, 0, NULL) == TILLVOX_BAD_ARGUMENT);
  /* Nothing refused above reached the output. */
  {
    size_t length = 99;
    CHECK(tillvox_memory_bytes(p, NULL, 0, &length) == TILLVOX_OK && length == 0);
  }
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

static void test_memory_output(const char* dir) {
  tillvox_printer* p = NULL;
  char buffer[64];
  char path[1024];
  size_t length = 0;
  tillvox_printer_status status;
  static const unsigned char raw[] = {0x1b, 0x40, 0x00, 0xff};
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK);
  CHECK(tillvox_memory_bytes(p, buffer, sizeof buffer, &length) == TILLVOX_FAILED);
  CHECK(tillvox_open_memory(p) == TILLVOX_OK);
  CHECK(tillvox_initialize(p) == TILLVOX_OK);
  CHECK(tillvox_print(p, "P\xC3\xA3o", 1) == TILLVOX_OK);
  CHECK(tillvox_send_raw(p, raw, sizeof raw) == TILLVOX_OK);
  CHECK(tillvox_read_status(p, &status) == TILLVOX_FAILED);
  CHECK(tillvox_close(p) == TILLVOX_OK);
  /* The length alone, then too small: the length needed and nothing copied. */
  CHECK(tillvox_memory_bytes(p, NULL, 0, &length) == TILLVOX_OK && length > 6);
  memset(buffer, 'z', sizeof buffer);
  CHECK(tillvox_memory_bytes(p, buffer, 3, &length) == TILLVOX_BUFFER_TOO_SMALL);
  CHECK(buffer[0] == 'z');
  CHECK(tillvox_memory_bytes(p, buffer, sizeof buffer, &length) == TILLVOX_OK);
  /* ESC @, the code page, "Pão" in Windows-1252, CR LF, the raw bytes. */
  CHECK(length > 6 && memcmp(buffer, "\x1b@", 2) == 0 &&
        memcmp(buffer + length - 9, "P\xe3o\r\n\x1b@\x00\xff", 9) == 0);
  snprintf(path, sizeof path, "%s/capi-preview.png", dir);
  {
    const int drawn = tillvox_preview_png(p, path);
    FILE* png = NULL;
    CHECK(drawn == TILLVOX_OK || drawn == TILLVOX_UNAVAILABLE);
    if (drawn == TILLVOX_OK) {
      char signature[8] = {0};
      png = fopen(path, "rb");
      CHECK(png != NULL && fread(signature, 1, 8, png) == 8 &&
            memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0);
      if (png) fclose(png);
    }
  }
  CHECK(tillvox_render_png("Nenhum", buffer, length, path) == TILLVOX_FAILED);
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

/* UTF-8 checked wherever a sequence falls against the blocks the checks
 * read (0 to 70 ASCII bytes before it and 0 to 3 after), in Windows-1252
 * and in PC437 (each table has its own pass), by tillvox_print (the
 * conversion's check) and tillvox_print_wrapped (the C interface's): only
 * the valid ones are printed, a bad one after a valid run is still found,
 * and a refused text writes nothing and says why. */
static void test_utf8_everywhere(void) {
  static const struct {
    const char* bytes;
    int valid;
  } cases[] = {{"\xC3\xA1", 1},
               {"\xC3\xA1\xC3\xA0\xC3", 0},
               {"\xE2\x82\xAC", 1},
               {"\xF0\x9F\x98\x80", 1},
               {"\xF4\x8F\xBF\xBF", 1},
               {"\xC3", 0},
               {"\xC0\xAF", 0},
               {"\xC1\xBF", 0},
               {"\xE0\x9F\xBF", 0},
               {"\xED\xA0\x80", 0},
               {"\xF0\x8F\xBF\xBF", 0},
               {"\xF4\x90\x80\x80", 0},
               {"\xF5\x80\x80\x80", 0},
               {"\x80", 0},
               {"\xC3\xA1\xBF", 0},
               {"\xE2\x82", 0},
               {"\xC3\xA1\xE2\x28\xA1", 0},
               {"\xFF", 0}};
  static const char refused[] = "O texto de text n\xC3\xA3o \xC3\xA9 UTF-8 v\xC3\xA1lido.";
  tillvox_printer* p = NULL;
  char text[96];
  size_t c, written = 0, now = 0;
  int wrapped, page, before, after, wrong = 0;
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK);
  CHECK(tillvox_open_memory(p) == TILLVOX_OK);
  for (wrapped = 0; wrapped <= 1; ++wrapped) {
    for (page = 0; page <= 1; ++page) {
      CHECK(tillvox_set_code_page(p, page) == TILLVOX_OK);
      CHECK(tillvox_memory_bytes(p, NULL, 0, &written) == TILLVOX_OK);
      for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        for (before = 0; before <= 70; ++before) {
          for (after = 0; after <= 3; ++after) {
            const size_t length = strlen(cases[c].bytes);
            int status, said, right;
            memset(text, 'a', (size_t)before);
            memcpy(text + before, cases[c].bytes, length);
            memset(text + before + length, 'z', (size_t)after);
            text[before + (int)length + after] = '\0';
            status = wrapped ? tillvox_print_wrapped(p, text, 0) : tillvox_print(p, text, 0);
            said = strcmp(tillvox_last_error(p), refused) == 0;
            tillvox_memory_bytes(p, NULL, 0, &now);
            /* One byte per character (and the wrapped lines' ends), and
             * nothing for a refused text. */
            right = cases[c].valid
                        ? status == TILLVOX_OK &&
                              (wrapped ? now > written + (size_t)before + (size_t)after
                                       : now == written + (size_t)before + 1 + (size_t)after)
                        : status == TILLVOX_BAD_ARGUMENT && now == written && said;
            if (!right) {
              ++wrong;
              fprintf(stderr, "UTF-8: %s, tabela %d, caso %d, %d antes, %d depois: %d\n",
                      wrapped ? "quebrado" : "linha", page, (int)c, before, after, status);
            }
            written = now;
          }
        }
      }
    }
  }
  CHECK(wrong == 0);
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

/* The layout calls: the line width, rows, rules, and the refusals, which
 * write nothing. */
static void test_layout(void) {
  tillvox_printer* p = NULL;
  int32_t columns = 0;
  char buffer[256];
  size_t length = 0;
  static const tillvox_column two[] = {{0, TILLVOX_ALIGN_LEFT}, {6, TILLVOX_ALIGN_RIGHT}};
  static const tillvox_column too_wide[] = {{20, TILLVOX_ALIGN_LEFT}, {20, TILLVOX_ALIGN_LEFT}};
  static const tillvox_column bad_alignment[] = {{5, 3}};
  static const char* const row[] = {"P\xC3\xA3o", "1,60"};
  static const char* const three[] = {"a", "b", "c"};
  static const char* const null_cell[] = {"x", NULL};
  CHECK(tillvox_create("Gen\xC3\xA9rica 40 colunas", &p) == TILLVOX_OK);
  CHECK(tillvox_open_memory(p) == TILLVOX_OK);
  CHECK(tillvox_columns(p, &columns) == TILLVOX_OK && columns == 40);
  CHECK(tillvox_columns(p, NULL) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_row(p, row, 2) == TILLVOX_FAILED); /* no columns yet */
  CHECK(tillvox_set_columns(p, too_wide, 2) == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "20, 20"));
  CHECK(tillvox_set_columns(p, bad_alignment, 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_columns(p, two, 0) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_columns(p, NULL, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_columns(p, two, 2) == TILLVOX_OK);
  CHECK(tillvox_print_row(p, three, 3) == TILLVOX_FAILED); /* one cell per column */
  CHECK(tillvox_print_row(p, null_cell, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_row(p, NULL, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_rule(p, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_text_size(p, 9, 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_set_text_size(p, 2, 1) == TILLVOX_FAILED); /* a plain-text model */
  CHECK(tillvox_set_inverted(p, 1) == TILLVOX_FAILED);
  CHECK(tillvox_cut_paper_as(p, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_qrcode_options(p, "x", 4, 4) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_print_wrapped(p, NULL, 1) == TILLVOX_BAD_ARGUMENT);
  CHECK(tillvox_memory_bytes(p, NULL, 0, &length) == TILLVOX_OK && length == 0);
  /* "Pão" and "1,60" at both ends of 40 characters, a rule of 40, and a
   * wrapped line broken at its space. */
  CHECK(tillvox_print_row(p, row, 2) == TILLVOX_OK);
  CHECK(tillvox_print_rule(p, TILLVOX_RULE_DOUBLE) == TILLVOX_OK);
  CHECK(tillvox_print_wrapped(p,
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
                              0) == TILLVOX_OK);
  CHECK(tillvox_memory_bytes(p, buffer, sizeof buffer, &length) == TILLVOX_OK);
  CHECK(length == 42 + 42 + 32 + 36 && memcmp(buffer, "P\xe3o ", 4) == 0 &&
        memcmp(buffer + 36, "1,60\r\n========", 14) == 0 &&
        memcmp(buffer + 84, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nbbbb", 36) == 0);
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

/* The DANFE's refusals write nothing, on Linux and Windows alike. The bytes
 * of a real NFC-e are compared with `tillvox danfe` by the bindings' tests
 * and, on Windows, by tests/windows/danfe.sh. */
static void test_danfe(void) {
  tillvox_printer* p = NULL;
  size_t length = 99;
  static const char not_xml[] = "<nfeProc><NFe>";
  int status;
  CHECK(tillvox_print_danfe(NULL, not_xml, sizeof not_xml - 1, 0) == TILLVOX_BAD_HANDLE);
  CHECK(tillvox_create("Epson TM-T20", &p) == TILLVOX_OK);
  CHECK(tillvox_open_memory(p) == TILLVOX_OK);
  CHECK(tillvox_print_danfe(p, NULL, 10, 0) == TILLVOX_BAD_ARGUMENT);
  CHECK(strcmp(tillvox_last_error(p), "Argumento nulo: xml.") == 0);
  CHECK(tillvox_print_danfe(p, not_xml, sizeof not_xml - 1, 2) == TILLVOX_BAD_ARGUMENT);
  CHECK(contains(tillvox_last_error(p), "summary: 2 (use 0 a 1)"));
  status = tillvox_print_danfe(p, not_xml, sizeof not_xml - 1, 0);
  CHECK(status == TILLVOX_FAILED);
  CHECK(contains(tillvox_last_error(p), "O arquivo n\xC3\xA3o \xC3\xA9 um XML bem formado ("));
  CHECK(tillvox_print_danfe(p, NULL, 0, 1) == status);
  CHECK(tillvox_memory_bytes(p, NULL, 0, &length) == TILLVOX_OK && length == 0);
  CHECK(tillvox_free(p) == TILLVOX_OK);
}

/* A failure on one thread leaves the other's message alone. */
static void* fail_in_thread(void* arg) {
  tillvox_printer* p = NULL;
  (void)arg;
  tillvox_create("Modelo da Outra Thread", &p);
  return strstr(tillvox_thread_error(), "Outra Thread") ? (void*)1 : NULL;
}

static void test_thread_errors(void) {
  pthread_t thread;
  void* result = NULL;
  tillvox_printer* p = NULL;
  CHECK(tillvox_create("Modelo Desta Thread", &p) == TILLVOX_FAILED);
  CHECK(pthread_create(&thread, NULL, fail_in_thread, NULL) == 0);
  CHECK(pthread_join(thread, &result) == 0 && result != NULL);
  CHECK(contains(tillvox_thread_error(), "Desta Thread"));
}

/* Printers made and freed on several threads at once: each thread's
 * printers print its own bytes, and each freed handle stays refused while
 * the others take its place. */
static void* churn(void* arg) {
  const char letter = *(const char*)arg;
  char text[2] = {letter, '\0'};
  tillvox_printer* stale = NULL;
  int round;
  for (round = 0; round < 200; ++round) {
    tillvox_printer* p = NULL;
    char bytes[8];
    size_t length = 0;
    if (tillvox_create("Gen\xC3\xA9rica 48 colunas", &p) != TILLVOX_OK ||
        tillvox_open_memory(p) != TILLVOX_OK || tillvox_print(p, text, 0) != TILLVOX_OK ||
        tillvox_memory_bytes(p, bytes, sizeof bytes, &length) != TILLVOX_OK || length != 1 ||
        bytes[0] != letter || (stale && tillvox_print(stale, text, 0) != TILLVOX_BAD_HANDLE) ||
        tillvox_free(p) != TILLVOX_OK)
      return NULL;
    stale = p;
  }
  return arg;
}

static void test_threads_share_the_table(void) {
  static const char letters[4] = {'a', 'b', 'c', 'd'};
  pthread_t threads[4];
  int i;
  for (i = 0; i < 4; ++i) CHECK(pthread_create(&threads[i], NULL, churn, (void*)&letters[i]) == 0);
  for (i = 0; i < 4; ++i) {
    void* result = NULL;
    CHECK(pthread_join(threads[i], &result) == 0 && result == &letters[i]);
  }
}

int main(int argc, char** argv) {
  test_version_and_models();
  test_unknown_model();
  test_bad_handles();
  test_bad_arguments();
  test_utf8_everywhere();
  test_memory_output(argc > 1 ? argv[1] : ".");
  test_layout();
  test_danfe();
  test_thread_errors();
  test_threads_share_the_table();
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
