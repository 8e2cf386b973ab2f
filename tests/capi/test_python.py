"""The Python binding: the receipt's bytes through the memory output against
`tillvox run`, the DANFE's against `tillvox danfe`, the error type and its
Portuguese message, the model list."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bindings", "python",
                                "examples"))
import recibo  # noqa: E402  (the example's receipt)
import tillvox  # noqa: E402

MODELS = ["Epson TM-T20", "Bematech MP-4200 TH", "Daruma DR800", "Genérica 48 colunas"]


def run_script(model, script):
    """The bytes `tillvox run` writes for a script on a model."""
    with tempfile.TemporaryDirectory(dir=os.environ["TILLVOX_SCRATCH"]) as folder:
        device = os.path.join(folder, "out.prn")
        subprocess.run([os.environ["TILLVOX_CLI"], "run", "--model", model, "--device", device,
                        script], check=True, stderr=subprocess.DEVNULL)
        with open(device, "rb") as f:
            return f.read()


def run_danfe(model, xml, summary):
    """The bytes `tillvox danfe` writes for an NFC-e on a model."""
    with tempfile.TemporaryDirectory(dir=os.environ["TILLVOX_SCRATCH"]) as folder:
        device = os.path.join(folder, "danfe.prn")
        subprocess.run([os.environ["TILLVOX_CLI"], "danfe", "--model", model, "--device", device,
                        xml] + (["--resumido"] if summary else []), check=True,
                       stderr=subprocess.DEVNULL)
        with open(device, "rb") as f:
            return f.read()


class BindingTest(unittest.TestCase):
    def test_danfe_bytes_through_memory(self):
        folder = os.environ["TILLVOX_NFCE_DIR"]
        cases = [("Epson TM-T20", "homologacao-consumidor.xml", False),
                 ("Bematech MP-4200 TH", "contingencia.xml", True),
                 ("Genérica 40 colunas", "muitos-itens.xml", False)]
        for model, name, summary in cases:
            with self.subTest(model=model, xml=name, summary=summary):
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    xml = f.read()
                with tillvox.Printer(model, memory=True) as p:
                    p.print_danfe(xml, summary)
                    self.assertEqual(p.memory_bytes(), run_danfe(model, path, summary))

    def test_danfe_refusals_write_nothing(self):
        with open(os.path.join(os.environ["TILLVOX_NFCE_DIR"], "contingencia.xml"), "rb") as f:
            xml = f.read()
        with tillvox.Printer("Epson TM-T20", memory=True) as p:
            with self.assertRaisesRegex(tillvox.Error, "XML") as caught:
                p.print_danfe(xml[:len(xml) // 2])
            self.assertEqual(caught.exception.status, 1)
            with self.assertRaisesRegex(tillvox.Error, "DOCTYPE"):
                p.print_danfe(b"<!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>" + xml)
            self.assertEqual(p.memory_bytes(), b"")
            p.print_danfe(xml.decode("utf-8"))  # the text works as its bytes do
            self.assertTrue(p.memory_bytes().startswith(b"\x1b@"))

    def test_receipt_bytes_through_memory(self):
        for model in MODELS:
            with self.subTest(model=model):
                self.assertEqual(self.receipt_in_memory(model),
                                 run_script(model, os.environ["TILLVOX_RECIBO"]))

    def receipt_in_memory(self, model):
        """The example's receipt, its Printer opened on memory instead."""
        captured = {}

        class Capture(tillvox.Printer):
            def __init__(self, m, _device):
                super().__init__(m, memory=True)

            def __exit__(self, kind, value, traceback):
                if kind is None:
                    self.close()
                    captured["bytes"] = self.memory_bytes()
                return super().__exit__(kind, value, traceback)

        original = tillvox.Printer
        tillvox.Printer = Capture
        try:
            recibo.main(model, None)
        finally:
            tillvox.Printer = original
        return captured["bytes"]

    def test_unknown_model_raises_portuguese_error(self):
        with self.assertRaises(tillvox.Error) as caught:
            tillvox.Printer("Impressora Fantasma", memory=True)
        self.assertEqual(str(caught.exception), "Impressora não registrada: Impressora Fantasma")
        self.assertEqual(caught.exception.status, 1)

    def test_errors_carry_the_message(self):
        with tillvox.Printer("Epson TM-T20", memory=True) as p:
            with self.assertRaisesRegex(tillvox.Error, "EAN-13"):
                p.print_barcode(tillvox.EAN13, "123")
            with self.assertRaisesRegex(tillvox.Error, "line_breaks: 300"):
                p.print("x", 300)
            p.print("depois do erro", 0)
            self.assertTrue(p.memory_bytes().endswith(b"depois do erro"))
        with self.assertRaisesRegex(tillvox.Error, "inexistente"):
            with tillvox.Printer("Epson TM-T20", "/pasta/inexistente/saida.prn"):
                pass

    def test_layout(self):
        with tillvox.Printer("Genérica 40 colunas", memory=True) as p:
            self.assertEqual(p.columns, 40)
            with self.assertRaisesRegex(tillvox.Error, "20, 30"):
                p.set_columns((20, tillvox.LEFT), (30, tillvox.RIGHT))
            p.set_columns((0, tillvox.LEFT), (6, tillvox.RIGHT))
            with self.assertRaises(tillvox.Error) as caught:
                p.print_row("só uma")
            self.assertEqual(caught.exception.status, 1)
            with self.assertRaises(tillvox.Error):
                p.set_text_size(2, 2)  # a plain-text model
            self.assertEqual(p.memory_bytes(), b"")
            p.print_row("Pão", "1,60")
            p.print_rule(tillvox.DOUBLE)
            p.print_wrapped("palavra " * 6, 0)
            lines = p.memory_bytes().split(b"\r\n")
        self.assertEqual(lines[0], b"P\xe3o" + b" " * 33 + b"1,60")
        self.assertEqual(lines[1], b"=" * 40)
        self.assertEqual(lines[2:], [b"palavra palavra palavra palavra palavra", b"palavra"])

    def test_operations_and_figures(self):
        models = tillvox.models()
        self.assertIn("Epson TM-T20", [m.name for m in models])
        epson = tillvox.find_model("epson tm-t20")
        self.assertEqual((epson.name, epson.columns_normal, epson.printable_dots),
                         ("Epson TM-T20", 48, 576))
        self.assertRegex(tillvox.version(), r"^\d+\.\d+\.\d+")
        with tillvox.Printer("Epson TM-T20", memory=True) as p:
            p.send_raw(b"\x1b@\x00")
            self.assertTrue(p.send_bytes("10,13"))
            p.print_barcode(tillvox.EAN13, "789012345678")
            p.print_pdf417("PDF")
            p.print_rgba(2, 1, b"\x00\x00\x00\xff\xff\xff\xff\xff")
            p.set_code_page(tillvox.PC850)
            p.print("ç", 0)
            data = p.memory_bytes()
        self.assertTrue(data.startswith(b"\x1b@\x00\n\r"))
        self.assertTrue(data.endswith(b"\x87"))  # ç in code page 850


if __name__ == "__main__":
    unittest.main(verbosity=2)
