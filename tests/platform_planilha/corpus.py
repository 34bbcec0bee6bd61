"""Writes the same small table with each Python workbook writer Debian offers.

usage: corpus.py <folder>

When this changes, change Versao in CorpusPlanilhas.cpp so that build trees write the corpus anew.
Each writer whose module is missing is listed in <folder>/ausentes.txt with the reason.
Layout of every file: a first sheet "Capa" (hidden where the writer can hide it) holding one
text; the sheet "Amostra" with a title at B1, the header at B3 and four rows below (B4:G7):
ÁREA, PREÇO, ENDEREÇO (accents and markup characters), VAGAS (with a blank), DATA (a
date), DOBRO (=B*2, with its value where the writer stores one).
"""
import datetime
import os
import sys

pasta = sys.argv[1]
ausentes = []

TITULO = "Amostra de vendas"
CABECALHO = ["ÁREA", "PREÇO", "ENDEREÇO", "VAGAS", "DATA", "DOBRO"]
LINHAS = [
    (120.5, 350000, "Rua das Acácias, 12", 2, datetime.date(2014, 1, 1)),
    (85.25, 289999.99, "Av. São João, 1000 – apto 3", None, datetime.date(2015, 6, 30)),
    (0.1, 1e-07, "Praça da Sé", 0, datetime.date(2020, 2, 29)),
    (1234567.875, -12.5, 'Rua Ângelo "Zé" & <Cia>', 3, datetime.date(1999, 12, 31)),
]


def caminho(nome):
    return os.path.join(pasta, nome)


def openpyxl_arquivos():
    import openpyxl
    from openpyxl.styles import NamedStyle  # noqa: F401  (the module is whole)

    for somente_escrita in (False, True):
        if somente_escrita:
            wb = openpyxl.Workbook(write_only=True)
            capa = wb.create_sheet("Capa")
            ws = wb.create_sheet("Amostra")
        else:
            wb = openpyxl.Workbook()
            capa = wb.active
            capa.title = "Capa"
            ws = wb.create_sheet("Amostra")
        capa.sheet_state = "hidden"
        capa.append(["capa"])
        linhas = [[None, TITULO], [], [None] + CABECALHO]
        for i, (area, preco, endereco, vagas, data) in enumerate(LINHAS):
            linhas.append([None, area, preco, endereco, vagas, data, "=B%d*2" % (4 + i)])
        for linha in linhas:
            ws.append(linha)
        if not somente_escrita:
            for i in range(4):
                ws.cell(row=4 + i, column=6).number_format = "dd/mm/yyyy"
        wb.save(caminho("openpyxl-somente-escrita.xlsx" if somente_escrita else "openpyxl.xlsx"))


def pandas_arquivos():
    import pandas

    dados = pandas.DataFrame(
        [[a, p, e, v, pandas.Timestamp(d)] for a, p, e, v, d in LINHAS], columns=CABECALHO[:5]
    )
    titulo = pandas.DataFrame([[TITULO]])
    for motor, nome in (("openpyxl", "pandas.xlsx"), ("odf", "pandas.ods")):
        with pandas.ExcelWriter(caminho(nome), engine=motor) as w:
            pandas.DataFrame([["capa"]]).to_excel(w, sheet_name="Capa", header=False, index=False)
            titulo.to_excel(w, sheet_name="Amostra", header=False, index=False, startcol=1)
            # The odf writer adds the rows after those already written; openpyxl places them.
            dados.to_excel(w, sheet_name="Amostra", index=False, startrow=1 if motor == "odf" else 2, startcol=1)


def xlwt_arquivo():
    import xlwt

    wb = xlwt.Workbook(encoding="utf-8")
    capa = wb.add_sheet("Capa")
    capa.write(0, 0, "capa")
    capa.visibility = 1
    ws = wb.add_sheet("Amostra")
    data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    ws.write(0, 1, TITULO)
    for j, nome in enumerate(CABECALHO):
        ws.write(2, 1 + j, nome)
    for i, (area, preco, endereco, vagas, d) in enumerate(LINHAS):
        r = 3 + i
        ws.write(r, 1, area)
        ws.write(r, 2, preco)
        ws.write(r, 3, endereco)
        if vagas is not None:
            ws.write(r, 4, vagas)
        ws.write(r, 5, d, data)
        ws.write(r, 6, xlwt.Formula("B%d*2" % (r + 1)))
    wb.save(caminho("xlwt.xls"))


def odfpy_arquivo():
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.style import Style, TableColumnProperties  # noqa: F401
    from odf.table import Table, TableCell, TableRow
    from odf.text import P

    doc = OpenDocumentSpreadsheet()

    def texto(t):
        c = TableCell(valuetype="string")
        c.addElement(P(text=t))
        return c

    def numero(v, formula=None):
        c = TableCell(valuetype="float", value=repr(v)) if formula is None else TableCell(
            valuetype="float", value=repr(v), formula=formula)
        c.addElement(P(text=repr(v)))
        return c

    capa = Table(name="Capa")
    r = TableRow()
    r.addElement(texto("capa"))
    capa.addElement(r)
    doc.spreadsheet.addElement(capa)
    t = Table(name="Amostra")
    r = TableRow()
    r.addElement(TableCell())
    r.addElement(texto(TITULO))
    t.addElement(r)
    t.addElement(TableRow())
    r = TableRow()
    r.addElement(TableCell())
    for nome in CABECALHO:
        r.addElement(texto(nome))
    t.addElement(r)
    for i, (area, preco, endereco, vagas, d) in enumerate(LINHAS):
        r = TableRow()
        r.addElement(TableCell())
        r.addElement(numero(area))
        r.addElement(numero(preco))
        r.addElement(texto(endereco))
        r.addElement(numero(vagas) if vagas is not None else TableCell())
        c = TableCell(valuetype="date", datevalue=d.isoformat())
        c.addElement(P(text=d.strftime("%d/%m/%Y")))
        r.addElement(c)
        r.addElement(numero(area * 2, formula="of:=[.B%d]*2" % (4 + i)))
        t.addElement(r)
    doc.spreadsheet.addElement(t)
    doc.save(caminho("odfpy.ods"))


for nome, gerar in (("openpyxl", openpyxl_arquivos), ("pandas", pandas_arquivos), ("xlwt", xlwt_arquivo),
                    ("odfpy", odfpy_arquivo)):
    try:
        gerar()
    except ImportError as e:
        ausentes.append("%s: módulo Python ausente (%s)" % (nome, e.name))

with open(caminho("ausentes-python.txt"), "w") as f:
    for a in ausentes:
        f.write(a + "\n")
