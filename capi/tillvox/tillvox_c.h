/* Tillvox from C and from any language that calls C functions (Python,
 * Pascal, C#, Java...): receipt printing on roll printers through a shared
 * library, libtillvox_c.so on Linux, tillvox.dll on Windows.
 *
 * Conventions
 * - Every function returns a status code (tillvox_status): TILLVOX_OK on
 *   success. No call lets a C++ exception or a crash out on bad input: null
 *   or stale handles, null strings, invalid UTF-8 and out-of-range values
 *   all give a status and a message.
 * - Strings in and out are UTF-8, terminated by a zero byte.
 * - A printer handle is a number the library hands out, not an address: a
 *   call looks it up in the library's table of printers, so a freed or
 *   foreign handle is refused and never followed, even once a new printer
 *   has taken the freed one's place. At most 65536 printers exist at once
 *   (4096 in a 32-bit build); tillvox_create fails past that.
 * - The message of the last error is one line in Portuguese, the text the
 *   tillvox command shows for the same fault. tillvox_last_error gives it
 *   for a printer handle; tillvox_thread_error for the calling thread (it
 *   also holds the message of a call with a handle).
 * - Strings the library returns (const char*) belong to it; copy them
 *   before the next call on the same handle (or, for the thread's error,
 *   the next call on the same thread).
 *
 * Threads
 * - Different printers may be used from different threads at the same time.
 * - One printer is meant for one thread at a time; the library serializes
 *   calls on one handle all the same, so a mistake does not corrupt memory,
 *   but its last-error text then belongs to whichever call came last.
 * - tillvox_free must not race with other calls on the same handle.
 * - tillvox_set_server changes the print server for the whole process:
 *   call it before opening spooler printers from several threads.
 *
 * A receipt:
 *     tillvox_printer *p;
 *     if (tillvox_create("ESC/POS 48 colunas", &p) != TILLVOX_OK) {
 *       fprintf(stderr, "%s\n", tillvox_thread_error());
 *       return 1;
 *     }
 *     if (tillvox_open(p, "/dev/usb/lp0") != TILLVOX_OK ||
 *         tillvox_initialize(p) != TILLVOX_OK ||
 *         tillvox_print(p, "Olá", 1) != TILLVOX_OK ||
 *         tillvox_close(p) != TILLVOX_OK)
 *       fprintf(stderr, "%s\n", tillvox_last_error(p));
 *     tillvox_free(p);
 */
#ifndef TILLVOX_C_H
#define TILLVOX_C_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(TILLVOX_C_BUILDING)
#define TILLVOX_API __declspec(dllexport)
#else
#define TILLVOX_API __declspec(dllimport)
#endif
#else
#define TILLVOX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
typedef enum tillvox_status {
  TILLVOX_OK = 0,
  /* The operation failed: the device, the printer or the data (an unknown
   * model, a file that cannot be opened, a bar code the rules refuse...). */
  TILLVOX_FAILED = 1,
  /* An argument is wrong: a null pointer, invalid UTF-8, a value out of
   * range. */
  TILLVOX_BAD_ARGUMENT = 2,
  /* The handle is null, was freed or was never made by tillvox_create. */
  TILLVOX_BAD_HANDLE = 3,
  /* The caller's buffer is too small; the length needed was returned. */
  TILLVOX_BUFFER_TOO_SMALL = 4,
  /* This build of the library has no such feature (the preview on
   * Windows). */
  TILLVOX_UNAVAILABLE = 5
} tillvox_status;

/* Values of the print operations; the same numbers as the C++ facade. */
enum { TILLVOX_FONT_NORMAL = 0, TILLVOX_FONT_CONDENSED = 1, TILLVOX_FONT_EXPANDED = 2 };
enum { TILLVOX_ALIGN_LEFT = 0, TILLVOX_ALIGN_RIGHT = 1, TILLVOX_ALIGN_CENTER = 2 };
/* Styles: an OR of these bits; 0 is plain text. */
enum { TILLVOX_BOLD = 1, TILLVOX_ITALIC = 2, TILLVOX_UNDERLINE = 4, TILLVOX_STRIKEOUT = 8 };
enum { TILLVOX_CODE128_A = 0, TILLVOX_CODE128_B = 1, TILLVOX_CODE128_C = 2 };
enum {
  TILLVOX_BARCODE_EAN13 = 0,
  TILLVOX_BARCODE_EAN8 = 1,
  TILLVOX_BARCODE_UPCA = 2,
  TILLVOX_BARCODE_UPCE = 3,
  TILLVOX_BARCODE_CODE39 = 4,
  TILLVOX_BARCODE_ITF = 5,
  TILLVOX_BARCODE_CODABAR = 6,
  TILLVOX_BARCODE_CODE93 = 7
};
/* Where a bar code's digits are printed. */
enum {
  TILLVOX_TEXT_NONE = 0,
  TILLVOX_TEXT_ABOVE = 1,
  TILLVOX_TEXT_BELOW = 2,
  TILLVOX_TEXT_BOTH = 3
};
enum { TILLVOX_DITHER_DIFFUSION = 0, TILLVOX_DITHER_THRESHOLD = 1 };
enum {
  TILLVOX_CP_WINDOWS1252 = 0,
  TILLVOX_CP_PC437 = 1,
  TILLVOX_CP_PC850 = 2,
  TILLVOX_CP_PC858 = 3,
  TILLVOX_CP_PC860 = 4
};

/* Rules of tillvox_print_rule: single (-) or double (=), box-drawing lines
 * in a code table that has them. */
enum { TILLVOX_RULE_SINGLE = 0, TILLVOX_RULE_DOUBLE = 1 };
/* Cuts of tillvox_cut_paper_as. */
enum { TILLVOX_CUT_FULL = 0, TILLVOX_CUT_PARTIAL = 1 };
/* QR error correction: about 7, 15, 25 or 30 % of the symbol can be lost. */
enum {
  TILLVOX_QR_LEVEL_L = 0,
  TILLVOX_QR_LEVEL_M = 1,
  TILLVOX_QR_LEVEL_Q = 2,
  TILLVOX_QR_LEVEL_H = 3
};

/* One column of tillvox_print_row: a width in characters (0: what the other
 * columns leave of the line, shared among the columns of width 0) and the
 * alignment of its cells (TILLVOX_ALIGN_*). */
typedef struct tillvox_column {
  int32_t width;
  int32_t alignment;
} tillvox_column;

/* A printer: a model and, once opened, an output. */
typedef struct tillvox_printer tillvox_printer;

/* A registered model and its figures. */
typedef struct tillvox_model_info {
  const char* name; /* display name; valid while the library is loaded */
  int32_t columns_normal;
  int32_t columns_condensed;
  int32_t columns_expanded;
  int32_t code128_max_a; /* longest Code 128 data per code set; 0: none */
  int32_t code128_max_b;
  int32_t code128_max_c;
  int32_t printable_dots; /* dots across for pictures; 0: no graphics */
} tillvox_model_info;

/* A printer's answer to a status request; each field 0 or 1. */
typedef struct tillvox_printer_status {
  int32_t answered; /* 0 when the printer did not answer in time */
  int32_t online;
  int32_t cover_open;
  int32_t paper_near_end;
  int32_t paper_out;
  int32_t drawer_open;
  int32_t recoverable_error;
  int32_t unrecoverable_error;
  int32_t cutter_error;
  int32_t ready; /* answered, online, closed, with paper and no error */
} tillvox_printer_status;

/* ------------------------------------------------------------ the library */

/* The library's version, "1.0.1.0". */
TILLVOX_API int tillvox_version(const char** version);
/* The message of the last failed call on this thread without a handle (or
 * with one); "" when there was none. Never null. */
TILLVOX_API const char* tillvox_thread_error(void);
/* The message of the last failed call on the printer; "" when there was
 * none; the thread's message for an invalid handle. Never null. */
TILLVOX_API const char* tillvox_last_error(const tillvox_printer* printer);

/* The number of registered models. */
TILLVOX_API int tillvox_model_count(int32_t* count);
/* The model at index 0..count-1, in the order of `tillvox models`. */
TILLVOX_API int tillvox_model_at(int32_t index, tillvox_model_info* info);
/* The model of that name (letter case aside). */
TILLVOX_API int tillvox_model_find(const char* name, tillvox_model_info* info);

/* The central print server (HOST, HOST:PORT, [IPv6]:PORT or the path of
 * the server's local socket) for every spooler printer opened afterwards,
 * as `tillvox run --server`. For the whole process. */
TILLVOX_API int tillvox_set_server(const char* server);

/* Draws the receipt that a model prints from these bytes into a PNG file,
 * as `tillvox render`. TILLVOX_UNAVAILABLE on Windows. */
TILLVOX_API int tillvox_render_png(const char* model, const void* bytes, size_t size,
                                   const char* path);

/* ----------------------------------------------------------- the printer */

/* A printer of the model (display name, letter case aside), not open. On
 * failure *printer is set to null. */
TILLVOX_API int tillvox_create(const char* model, tillvox_printer** printer);
/* Closes the output (without reporting a failure) and frees the printer.
 * A null handle is accepted and does nothing. */
TILLVOX_API int tillvox_free(tillvox_printer* printer);
/* Changes the model; an unknown name keeps the current one. */
TILLVOX_API int tillvox_set_model(tillvox_printer* printer, const char* model);
/* The current model's figures; info->name stays valid while the library is
 * loaded. */
TILLVOX_API int tillvox_get_model(tillvox_printer* printer, tillvox_model_info* info);

/* The spooler job's title (before tillvox_open). */
TILLVOX_API int tillvox_set_title(tillvox_printer* printer, const char* title);
/* One serial-port parameter for the next tillvox_open, by the name and with
 * the values of the tillvox command's option: speed, parity, data-bits,
 * stop-bits, tx-continue-on-xoff, out-xon-xoff, in-xon-xoff, cts, dsr,
 * dsr-sensitivity, dtr, rts; a value is an ordinal, its label ("9600",
 * "Par") or its name (pbEven). "0" keeps the port's own setting. */
TILLVOX_API int tillvox_set_serial(tillvox_printer* printer, const char* parameter,
                                   const char* value);
/* How long tillvox_read_status waits for each answer (default 1000 ms). */
TILLVOX_API int tillvox_set_status_timeout(tillvox_printer* printer, uint32_t milliseconds);

/* Opens a device: an installed spooler printer, a network printer
 * ("socket://HOST:PORT"), a serial port (COM1, /dev/ttyUSB0) or a file,
 * which is created or replaced. An open output is closed first. */
TILLVOX_API int tillvox_open(tillvox_printer* printer, const char* device);
/* Opens a memory output: the bytes stay in the printer for
 * tillvox_memory_bytes, until the next open. */
TILLVOX_API int tillvox_open_memory(tillvox_printer* printer);
/* Completes the job and releases the output (a spooler job is handed over
 * here); fails when the job did not reach the printer. Closing a printer
 * that is not open does nothing. */
TILLVOX_API int tillvox_close(tillvox_printer* printer);
/* Copies the bytes written to the memory output since it was opened into
 * buffer and sets *length to their count; TILLVOX_BUFFER_TOO_SMALL, copying
 * nothing, when size is less. A null buffer with size 0 asks only for the
 * length (TILLVOX_OK). */
TILLVOX_API int tillvox_memory_bytes(tillvox_printer* printer, void* buffer, size_t size,
                                     size_t* length);
/* Draws the receipt of the bytes written since the last open (to any
 * output) into a PNG file. TILLVOX_UNAVAILABLE on Windows. */
TILLVOX_API int tillvox_preview_png(tillvox_printer* printer, const char* path);

/* ----------------------------------------------------- print operations */

TILLVOX_API int tillvox_initialize(tillvox_printer* printer);
TILLVOX_API int tillvox_new_line(tillvox_printer* printer);
/* count 0..255 */
TILLVOX_API int tillvox_line_feed(tillvox_printer* printer, int32_t count);
TILLVOX_API int tillvox_cut_paper(tillvox_printer* printer);
TILLVOX_API int tillvox_open_drawer(tillvox_printer* printer);
/* styles: an OR of TILLVOX_BOLD, TILLVOX_ITALIC, TILLVOX_UNDERLINE,
 * TILLVOX_STRIKEOUT */
TILLVOX_API int tillvox_set_font_styles(tillvox_printer* printer, int32_t styles);
TILLVOX_API int tillvox_set_font_width(tillvox_printer* printer, int32_t width);
TILLVOX_API int tillvox_set_alignment(tillvox_printer* printer, int32_t alignment);
/* Prints UTF-8 text in the current code table, then line_breaks (0..255)
 * line ends. */
TILLVOX_API int tillvox_print(tillvox_printer* printer, const char* text, int32_t line_breaks);
TILLVOX_API int tillvox_print_code128(tillvox_printer* printer, const char* data, int32_t subset,
                                      int32_t human_readable);
TILLVOX_API int tillvox_print_qrcode(tillvox_printer* printer, const char* data);
/* height 1..255 dots (80 usual), module_width 2..6 dots (2 usual), text
 * TILLVOX_TEXT_* (TILLVOX_TEXT_BELOW usual). A check digit left out is
 * computed. */
TILLVOX_API int tillvox_print_barcode(tillvox_printer* printer, int32_t kind, const char* data,
                                      int32_t height, int32_t module_width, int32_t text);
/* columns 0..30 (0: the printer chooses; 0 usual), error_level 0..8 (1),
 * module_width 2..8 (3), row_height 2..8 (3). */
TILLVOX_API int tillvox_print_pdf417(tillvox_printer* printer, const char* data, int32_t columns,
                                     int32_t error_level, int32_t module_width, int32_t row_height);
/* A picture file (PNG, JPEG, BMP, GIF) in black and white at most the
 * printable width, placed by the alignment; scale_up 1 fills the width. */
TILLVOX_API int tillvox_print_image_file(tillvox_printer* printer, const char* path,
                                         int32_t dithering, int32_t scale_up);
/* The same from the bytes of a picture file in memory. */
TILLVOX_API int tillvox_print_image_data(tillvox_printer* printer, const void* data, size_t size,
                                         int32_t dithering, int32_t scale_up);
/* The same from pixels: width × height × 4 bytes of red, green, blue and
 * alpha, row by row. */
TILLVOX_API int tillvox_print_image_rgba(tillvox_printer* printer, uint32_t width, uint32_t height,
                                         const void* rgba, int32_t dithering, int32_t scale_up);
/* The table tillvox_print converts to (TILLVOX_CP_*). */
TILLVOX_API int tillvox_set_code_page(tillvox_printer* printer, int32_t page);
/* Writes the bytes as they are, bypassing the model. */
TILLVOX_API int tillvox_send_raw(tillvox_printer* printer, const void* bytes, size_t size);
/* Sends comma-separated byte codes ("27,64"); *sent (may be null) is 0
 * when there was nothing to send. */
TILLVOX_API int tillvox_send_bytes(tillvox_printer* printer, const char* codes, int32_t* sent);

/* ------------------------------------------------------------ layout */

/* Characters on a line at the current font width and text size: the
 * model's count for the width divided by the width multiplier. */
TILLVOX_API int tillvox_columns(tillvox_printer* printer, int32_t* columns);
/* Prints text broken at spaces into lines of at most tillvox_columns
 * characters (characters, not bytes; a word longer than the line is cut at
 * the line's end), each line as tillvox_print prints it, then line_breaks
 * (0..255) line ends after the last. A line end in the text starts a new
 * paragraph. */
TILLVOX_API int tillvox_print_wrapped(tillvox_printer* printer, const char* text,
                                      int32_t line_breaks);
/* Sets the columns of tillvox_print_row (count 1..255, width 0..255),
 * separated by one space; fails naming the widths and the line when the
 * fixed widths do not fit it. */
TILLVOX_API int tillvox_set_columns(tillvox_printer* printer, const tillvox_column* columns,
                                    int32_t count);
/* Prints one cell per column (count: the number of columns), each padded to
 * its column; a cell longer than its column wraps at spaces onto the
 * following lines inside its column, the other columns blank there. */
TILLVOX_API int tillvox_print_row(tillvox_printer* printer, const char* const* cells,
                                  int32_t count);
/* A line across the width (TILLVOX_RULE_*), then a line end. */
TILLVOX_API int tillvox_print_rule(tillvox_printer* printer, int32_t style);
/* Width and height multipliers of the text that follows, 1..8 each, within
 * what the model has; fails naming what it has. tillvox_initialize goes
 * back to 1 by 1. */
TILLVOX_API int tillvox_set_text_size(tillvox_printer* printer, int32_t width, int32_t height);
/* White on black (1) or not (0); fails on a model without it. */
TILLVOX_API int tillvox_set_inverted(tillvox_printer* printer, int32_t inverted);
/* A QR code with a module size in dots (0: the model's usual size) and an
 * error-correction level (TILLVOX_QR_LEVEL_*); fails on a size outside the
 * model's range or a model without QR options. */
TILLVOX_API int tillvox_print_qrcode_options(tillvox_printer* printer, const char* data,
                                             int32_t module_size, int32_t level);
/* Cuts fully or partially (TILLVOX_CUT_*); fails on a cut the model lacks.
 * tillvox_cut_paper makes the model's usual cut. */
TILLVOX_API int tillvox_cut_paper_as(tillvox_printer* printer, int32_t kind);

/* -------------------------------------------------------------- DANFE */

/* Prints the DANFE NFC-e of an NFC-e's XML (an nfeProc, or an NFe alone
 * emitted in contingency), length bytes of UTF-8 not needing a final zero
 * byte, as `tillvox danfe` prints it: the printer is initialized first and
 * the paper cut after; summary 1 leaves out the items (`--resumido`), 0
 * prints them. The XML is read and the whole DANFE laid out before anything
 * is written, so bad XML (TILLVOX_FAILED, naming what is wrong) or a model
 * that cannot print it writes nothing. */
TILLVOX_API int tillvox_print_danfe(tillvox_printer* printer, const char* xml, size_t length,
                                    int32_t summary);

/* ------------------------------------------------------------- status */

/* Asks the printer (a serial port or a network printer) for its status. */
TILLVOX_API int tillvox_read_status(tillvox_printer* printer, tillvox_printer_status* status);

#ifdef __cplusplus
}
#endif

#endif /* TILLVOX_C_H */
