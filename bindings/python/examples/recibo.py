"""The receipt of examples/recibo.job from Python.

Usage: python3 recibo.py MODEL DEVICE
"""
import sys

import tillvox


def main(model, device):
    with tillvox.Printer(model, device) as p:
        p.initialize()
        p.set_alignment(tillvox.CENTER)
        p.set_font_width(tillvox.EXPANDED)
        p.set_font_styles(tillvox.BOLD)
        p.print("Padaria Pão Quente", 1)
        p.set_font_width(tillvox.NORMAL)
        p.set_font_styles()
        p.print("Rua das Flores, 123 - São Paulo", 1)
        p.print("CNPJ 12.345.678/0001-90", 2)
        p.set_alignment(tillvox.LEFT)
        p.print_rule()
        p.set_columns((3, tillvox.RIGHT), (0, tillvox.LEFT), (10, tillvox.RIGHT))
        p.print_row("2 x", "Pão francês", "R$ 1,60")
        p.print_row("1 x", "Café com leite", "R$ 6,50")
        p.print_row("1 x", "Pão de queijo", "R$ 4,90")
        p.print_rule()
        p.set_font_styles(tillvox.BOLD)
        p.set_columns((0, tillvox.LEFT), (10, tillvox.RIGHT))
        p.print_row("TOTAL", "R$ 13,00")
        p.set_font_styles()
        p.print_wrapped("Forma de pagamento: cartão de débito", 2)
        p.set_alignment(tillvox.CENTER)
        p.print_code128("35240112345678000190", tillvox.CODE128_C, True)
        p.new_line()
        p.print_qrcode(
            "https://nfce.fazenda.example/qrcode?p=35240112345678000190650010000012341000012345")
        p.new_line()
        p.print("Obrigado e volte sempre!", 3)
        p.cut_paper()
        p.open_drawer()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("uso: recibo.py MODELO DISPOSITIVO")
    try:
        main(sys.argv[1], sys.argv[2])
    except tillvox.Error as error:
        sys.exit(str(error))
