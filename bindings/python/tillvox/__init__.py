"""Tillvox from Python: receipt printers through the C interface (ctypes).

    import tillvox
    with tillvox.Printer("Epson TM-T20", "/dev/usb/lp0") as p:
        p.initialize()
        p.print("Olá", 1)
        p.cut_paper()

The shared library is the one named by the TILLVOX_LIBRARY environment
variable, else the installed libtillvox_c (tillvox.dll on Windows). Every
failure raises tillvox.Error with the Portuguese message of the library.
"""

import ctypes
import ctypes.util
import os
import sys

__all__ = [
    "Error", "Printer", "ModelInfo", "PrinterStatus", "version", "models", "find_model",
    "set_server", "render_png",
    "NORMAL", "CONDENSED", "EXPANDED", "LEFT", "RIGHT", "CENTER",
    "BOLD", "ITALIC", "UNDERLINE", "STRIKEOUT", "CODE128_A", "CODE128_B", "CODE128_C",
    "EAN13", "EAN8", "UPCA", "UPCE", "CODE39", "ITF", "CODABAR", "CODE93",
    "TEXT_NONE", "TEXT_ABOVE", "TEXT_BELOW", "TEXT_BOTH", "DIFFUSION", "THRESHOLD",
    "WINDOWS1252", "PC437", "PC850", "PC858", "PC860", "SINGLE", "DOUBLE", "FULL", "PARTIAL",
    "QR_L", "QR_M", "QR_Q", "QR_H",
]

NORMAL, CONDENSED, EXPANDED = 0, 1, 2
LEFT, RIGHT, CENTER = 0, 1, 2
BOLD, ITALIC, UNDERLINE, STRIKEOUT = 1, 2, 4, 8
CODE128_A, CODE128_B, CODE128_C = 0, 1, 2
EAN13, EAN8, UPCA, UPCE, CODE39, ITF, CODABAR, CODE93 = range(8)
TEXT_NONE, TEXT_ABOVE, TEXT_BELOW, TEXT_BOTH = 0, 1, 2, 3
DIFFUSION, THRESHOLD = 0, 1
WINDOWS1252, PC437, PC850, PC858, PC860 = range(5)
SINGLE, DOUBLE = 0, 1  # rules
FULL, PARTIAL = 0, 1  # cuts
QR_L, QR_M, QR_Q, QR_H = range(4)  # QR error correction

_OK = 0
_BUFFER_TOO_SMALL = 4


class Error(Exception):
    """A failed call; the message is the library's, in Portuguese. status is
    the C status code (1 failed, 2 bad argument, 3 bad handle, 5 not in this
    build)."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


class ModelInfo(ctypes.Structure):
    """A registered model and its figures."""
    _fields_ = [
        ("_name", ctypes.c_char_p),
        ("columns_normal", ctypes.c_int32),
        ("columns_condensed", ctypes.c_int32),
        ("columns_expanded", ctypes.c_int32),
        ("code128_max_a", ctypes.c_int32),
        ("code128_max_b", ctypes.c_int32),
        ("code128_max_c", ctypes.c_int32),
        ("printable_dots", ctypes.c_int32),
    ]

    @property
    def name(self):
        return self._name.decode("utf-8")

    def __repr__(self):
        return "ModelInfo(%r, columns=%d/%d/%d, dots=%d)" % (
            self.name, self.columns_normal, self.columns_condensed, self.columns_expanded,
            self.printable_dots)


class _Column(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int32), ("alignment", ctypes.c_int32)]


class PrinterStatus(ctypes.Structure):
    """A printer's answer to a status request."""
    _fields_ = [(name, ctypes.c_int32) for name in (
        "answered", "online", "cover_open", "paper_near_end", "paper_out", "drawer_open",
        "recoverable_error", "unrecoverable_error", "cutter_error", "ready")]

    def __repr__(self):
        return "PrinterStatus(%s)" % ", ".join(
            "%s=%s" % (name, bool(getattr(self, name))) for name, _ in self._fields_)


def _find_library():
    path = os.environ.get("TILLVOX_LIBRARY")
    if path:
        return path
    if sys.platform == "win32":
        return "tillvox.dll"
    found = ctypes.util.find_library("tillvox_c")
    return found or "libtillvox_c.so.1"


_lib = None


def _library():
    global _lib
    if _lib is not None:
        return _lib
    lib = ctypes.CDLL(_find_library())
    P = ctypes.c_void_p
    S = ctypes.c_char_p
    I = ctypes.c_int32
    SZ = ctypes.c_size_t
    signatures = {
        "tillvox_version": [ctypes.POINTER(ctypes.c_char_p)],
        "tillvox_model_count": [ctypes.POINTER(ctypes.c_int32)],
        "tillvox_model_at": [I, ctypes.POINTER(ModelInfo)],
        "tillvox_model_find": [S, ctypes.POINTER(ModelInfo)],
        "tillvox_set_server": [S],
        "tillvox_render_png": [S, ctypes.c_char_p, SZ, S],
        "tillvox_create": [S, ctypes.POINTER(P)],
        "tillvox_free": [P],
        "tillvox_set_model": [P, S],
        "tillvox_get_model": [P, ctypes.POINTER(ModelInfo)],
        "tillvox_set_title": [P, S],
        "tillvox_set_serial": [P, S, S],
        "tillvox_set_status_timeout": [P, ctypes.c_uint32],
        "tillvox_open": [P, S],
        "tillvox_open_memory": [P],
        "tillvox_close": [P],
        "tillvox_memory_bytes": [P, ctypes.c_void_p, SZ, ctypes.POINTER(SZ)],
        "tillvox_preview_png": [P, S],
        "tillvox_initialize": [P],
        "tillvox_new_line": [P],
        "tillvox_line_feed": [P, I],
        "tillvox_cut_paper": [P],
        "tillvox_open_drawer": [P],
        "tillvox_set_font_styles": [P, I],
        "tillvox_set_font_width": [P, I],
        "tillvox_set_alignment": [P, I],
        "tillvox_print": [P, S, I],
        "tillvox_print_code128": [P, S, I, I],
        "tillvox_print_qrcode": [P, S],
        "tillvox_print_barcode": [P, I, S, I, I, I],
        "tillvox_print_pdf417": [P, S, I, I, I, I],
        "tillvox_print_image_file": [P, S, I, I],
        "tillvox_print_image_data": [P, ctypes.c_char_p, SZ, I, I],
        "tillvox_print_image_rgba": [P, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_char_p, I, I],
        "tillvox_set_code_page": [P, I],
        "tillvox_send_raw": [P, ctypes.c_char_p, SZ],
        "tillvox_send_bytes": [P, S, ctypes.POINTER(ctypes.c_int32)],
        "tillvox_read_status": [P, ctypes.POINTER(PrinterStatus)],
        "tillvox_columns": [P, ctypes.POINTER(ctypes.c_int32)],
        "tillvox_print_wrapped": [P, S, I],
        "tillvox_set_columns": [P, ctypes.POINTER(_Column), I],
        "tillvox_print_row": [P, ctypes.POINTER(ctypes.c_char_p), I],
        "tillvox_print_rule": [P, I],
        "tillvox_set_text_size": [P, I, I],
        "tillvox_set_inverted": [P, I],
        "tillvox_print_qrcode_options": [P, S, I, I],
        "tillvox_cut_paper_as": [P, I],
        "tillvox_print_danfe": [P, ctypes.c_char_p, SZ, I],
    }
    for name, args in signatures.items():
        function = getattr(lib, name)
        function.argtypes = args
        function.restype = ctypes.c_int
    lib.tillvox_thread_error.argtypes = []
    lib.tillvox_thread_error.restype = ctypes.c_char_p
    lib.tillvox_last_error.argtypes = [P]
    lib.tillvox_last_error.restype = ctypes.c_char_p
    _lib = lib
    return lib


def _text(value):
    if not isinstance(value, str):
        raise TypeError("texto esperado, não %s" % type(value).__name__)
    return value.encode("utf-8")


def _check(status, handle=None):
    if status != _OK:
        lib = _library()
        message = lib.tillvox_last_error(handle) if handle else lib.tillvox_thread_error()
        raise Error(message.decode("utf-8", "replace"), status)


def version():
    """The library's version, "1.0.1.0"."""
    out = ctypes.c_char_p()
    _check(_library().tillvox_version(ctypes.byref(out)))
    return out.value.decode("utf-8")


def models():
    """The registered models with their figures, in the order of `tillvox models`."""
    lib = _library()
    count = ctypes.c_int32()
    _check(lib.tillvox_model_count(ctypes.byref(count)))
    result = []
    for index in range(count.value):
        info = ModelInfo()
        _check(lib.tillvox_model_at(index, ctypes.byref(info)))
        result.append(info)
    return result


def find_model(name):
    """The model of that name (letter case aside)."""
    info = ModelInfo()
    _check(_library().tillvox_model_find(_text(name), ctypes.byref(info)))
    return info


def set_server(server):
    """The central print server for the spooler printers opened afterwards."""
    _check(_library().tillvox_set_server(_text(server)))


def render_png(model, data, path):
    """Draws the receipt a model prints from these bytes into a PNG file."""
    data = bytes(data)
    _check(_library().tillvox_render_png(_text(model), data, len(data), _text(os.fspath(path))))


class Printer:
    """A printer of a model; opened on device when one is given (a spooler
    printer, socket://HOST:PORT, a serial port or a file), or on memory when
    device is None and memory is true. A context manager: leaving the block
    closes it (reporting a failed job) and frees it."""

    def __init__(self, model, device=None, *, memory=False, title=None, serial=None):
        self._lib = _library()
        handle = ctypes.c_void_p()
        _check(self._lib.tillvox_create(_text(model), ctypes.byref(handle)))
        self._handle = handle
        try:
            if title is not None:
                self.set_title(title)
            for parameter, value in (serial or {}).items():
                self.set_serial(parameter, value)
            if device is not None:
                self.open(device)
            elif memory:
                self.open_memory()
        except BaseException:
            self.free()
            raise

    def _call(self, name, *args):
        if self._handle is None:
            raise Error("A impressora já foi liberada.", 3)
        _check(getattr(self._lib, name)(self._handle, *args), self._handle)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None:
                self.close()
        finally:
            self.free()
        return False

    def __del__(self):
        try:
            self.free()
        except Exception:  # pragma: no cover - interpreter shutting down
            pass

    def free(self):
        """Releases the printer (closing it without reporting a failure)."""
        if getattr(self, "_handle", None) is not None:
            self._lib.tillvox_free(self._handle)
            self._handle = None

    # The model and the device.
    @property
    def model(self):
        info = ModelInfo()
        self._call("tillvox_get_model", ctypes.byref(info))
        return info

    @model.setter
    def model(self, name):
        self._call("tillvox_set_model", _text(name))

    def set_title(self, title):
        self._call("tillvox_set_title", _text(title))

    def set_serial(self, parameter, value):
        """One serial parameter as the tillvox command's option: set_serial("speed", "9600")."""
        self._call("tillvox_set_serial", _text(parameter), _text(str(value)))

    def set_status_timeout(self, milliseconds):
        self._call("tillvox_set_status_timeout", milliseconds)

    def open(self, device):
        self._call("tillvox_open", _text(os.fspath(device)))

    def open_memory(self):
        self._call("tillvox_open_memory")

    def close(self):
        self._call("tillvox_close")

    def memory_bytes(self):
        """The bytes written to the memory output."""
        length = ctypes.c_size_t()
        status = self._lib.tillvox_memory_bytes(self._handle, None, 0, ctypes.byref(length))
        if status not in (_OK, _BUFFER_TOO_SMALL):
            _check(status, self._handle)
        buffer = ctypes.create_string_buffer(length.value)
        self._call("tillvox_memory_bytes", buffer, length.value, ctypes.byref(length))
        return buffer.raw[:length.value]

    def preview_png(self, path):
        self._call("tillvox_preview_png", _text(os.fspath(path)))

    # Print operations.
    def initialize(self):
        self._call("tillvox_initialize")

    def new_line(self):
        self._call("tillvox_new_line")

    def line_feed(self, count=1):
        self._call("tillvox_line_feed", count)

    def cut_paper(self, kind=None):
        """The model's usual cut, or FULL or PARTIAL where the model has it."""
        if kind is None:
            self._call("tillvox_cut_paper")
        else:
            self._call("tillvox_cut_paper_as", kind)

    def open_drawer(self):
        self._call("tillvox_open_drawer")

    def set_font_styles(self, styles=0):
        self._call("tillvox_set_font_styles", styles)

    def set_font_width(self, width):
        self._call("tillvox_set_font_width", width)

    def set_alignment(self, alignment):
        self._call("tillvox_set_alignment", alignment)

    def print(self, text, line_breaks=1):
        self._call("tillvox_print", _text(text), line_breaks)

    def print_code128(self, data, subset=CODE128_B, human_readable=False):
        self._call("tillvox_print_code128", _text(data), subset, int(bool(human_readable)))

    def print_qrcode(self, data, size=None, level=None):
        """A QR code; size (module dots, within the model's range) and level
        (QR_L, QR_M, QR_Q, QR_H) where the model takes them."""
        if size is None and level is None:
            self._call("tillvox_print_qrcode", _text(data))
        else:
            self._call("tillvox_print_qrcode_options", _text(data), size or 0,
                       QR_L if level is None else level)

    def print_barcode(self, kind, data, height=80, module_width=2, text=TEXT_BELOW):
        self._call("tillvox_print_barcode", kind, _text(data), height, module_width, text)

    def print_pdf417(self, data, columns=0, error_level=1, module_width=3, row_height=3):
        self._call("tillvox_print_pdf417", _text(data), columns, error_level, module_width,
                   row_height)

    def print_image(self, picture, dithering=DIFFUSION, scale_up=False):
        """A picture file by its path, or the bytes of one."""
        if isinstance(picture, (bytes, bytearray, memoryview)):
            data = bytes(picture)
            self._call("tillvox_print_image_data", data, len(data), dithering, int(scale_up))
        else:
            self._call("tillvox_print_image_file", _text(os.fspath(picture)), dithering,
                       int(scale_up))

    def print_rgba(self, width, height, rgba, dithering=DIFFUSION, scale_up=False):
        data = bytes(rgba)
        if len(data) != width * height * 4:
            raise Error("Os pixels não são %d × %d × 4 bytes." % (width, height), 2)
        self._call("tillvox_print_image_rgba", width, height, data, dithering, int(scale_up))

    def set_code_page(self, page):
        self._call("tillvox_set_code_page", page)

    def send_raw(self, data):
        data = bytes(data)
        self._call("tillvox_send_raw", data, len(data))

    def send_bytes(self, codes):
        sent = ctypes.c_int32()
        self._call("tillvox_send_bytes", _text(codes), ctypes.byref(sent))
        return bool(sent.value)

    # Layout.
    @property
    def columns(self):
        """Characters on a line at the current font width and text size."""
        count = ctypes.c_int32()
        self._call("tillvox_columns", ctypes.byref(count))
        return count.value

    def print_wrapped(self, text, line_breaks=1):
        """Text broken at spaces into lines of at most `columns` characters."""
        self._call("tillvox_print_wrapped", _text(text), line_breaks)

    def set_columns(self, *columns):
        """The columns of print_row, each (width, alignment); width 0 takes
        what the others leave of the line: set_columns((0, LEFT), (10, RIGHT))."""
        array = (_Column * len(columns))(*[_Column(w, a) for w, a in columns])
        self._call("tillvox_set_columns", array, len(columns))

    def print_row(self, *cells):
        """One cell per column: print_row("Pão francês", "R$ 1,60")."""
        array = (ctypes.c_char_p * len(cells))(*[_text(c) for c in cells])
        self._call("tillvox_print_row", array, len(cells))

    def print_rule(self, style=SINGLE):
        """A line across the width: SINGLE or DOUBLE."""
        self._call("tillvox_print_rule", style)

    def set_text_size(self, width=1, height=1):
        self._call("tillvox_set_text_size", width, height)

    def set_inverted(self, inverted=True):
        """White on black, where the model has it."""
        self._call("tillvox_set_inverted", int(bool(inverted)))

    def print_danfe(self, xml, summary=False):
        """The DANFE NFC-e of an NFC-e's XML (its bytes as read from the file,
        or the text), as `tillvox danfe` prints it; summary leaves out the
        items."""
        data = xml.encode("utf-8") if isinstance(xml, str) else bytes(xml)
        self._call("tillvox_print_danfe", data, len(data), int(bool(summary)))

    def read_status(self):
        status = PrinterStatus()
        self._call("tillvox_read_status", ctypes.byref(status))
        return status
