#!/usr/bin/env python3
"""One direction for every include.

Reads the `#include "..."` lines of every source file of the program and fails, naming the
file, the line and the include, when

  1. a folder includes a folder of a higher floor (the floors below, lowest first), or
  2. a subsystem includes a window header of another subsystem. A window header is one of
     this tree's headers that includes a header of Qt Widgets, Qt Charts or Qt Print Support,
     directly or through other headers of this tree. What a subsystem takes of another's
     computation comes from that subsystem's Qt-free units; its windows are reached through
     the services seam (services/ServicosVizinhos.h).

Folders on the same floor may include each other (rule 2 aside). tests/, bench/, tools/ and
resources/ are not checked: a test includes what it tests. A folder with sources that has no
floor in the table fails too, so that a new folder is given its place.

    python3 tools/verificar_camadas.py [source folder]
"""
import os
import re
import sys

# Floors, lowest first. A folder is named by its path; the longest matching path wins.
ANDARES = [
    ("platform/core", 0),
    ("platform/ui", 1),
    ("platform/planilha", 1),
    ("neural", 2),
    ("model", 3),
    ("engine", 4),
    ("services", 5),
    ("calculation", 6),
    ("diagnostics", 6),
    ("editing", 6),
    ("projection", 6),
    ("spatial", 6),
    ("reports", 6),
    ("shell", 7),
    ("app", 8),
]
NOMES_ANDARES = {
    0: "platform core", 1: "platform services", 2: "neural network", 3: "model", 4: "engine",
    5: "services seam", 6: "subsystems", 7: "shell", 8: "program entry",
}
ANDAR_SUBSISTEMAS = 6
FORA_DA_VERIFICACAO = ("tests", "bench", "tools", "resources", "build")
EXTENSOES = (".h", ".hpp", ".cpp", ".cc")

# Qt modules whose headers make a window header.
MODULOS_JANELAS = ("QtWidgets", "QtCharts", "QtPrintSupport")

INCLUDE_LOCAL = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
INCLUDE_SISTEMA = re.compile(r'^\s*#\s*include\s+<([^>]+)>')


def pasta_qt():
    """The folder of the Qt 6 headers: QT6_INCLUDE_DIR, or where Debian installs them."""
    candidatos = [os.environ.get("QT6_INCLUDE_DIR", "")]
    for raiz in ("/usr/include", "/usr/local/include"):
        candidatos.append(os.path.join(raiz, "qt6"))
        if os.path.isdir(raiz):
            candidatos += [os.path.join(raiz, d, "qt6") for d in sorted(os.listdir(raiz))]
    for c in candidatos:
        if c and os.path.isdir(os.path.join(c, "QtWidgets")):
            return c
    return None


def cabecalhos_janelas_qt():
    """Names of the headers of the window modules (<QDialog>, <QChartView>, ...)."""
    qt = pasta_qt()
    if qt is None:
        sys.exit("verificar_camadas: Qt 6 headers not found (set QT6_INCLUDE_DIR)")
    nomes = set()
    for modulo in MODULOS_JANELAS:
        pasta = os.path.join(qt, modulo)
        if os.path.isdir(pasta):
            nomes.update(n for n in os.listdir(pasta) if not n.endswith(".h") or n.startswith("q"))
    return nomes


def andar(caminho):
    melhor = None
    for pasta, n in ANDARES:
        if caminho == pasta or caminho.startswith(pasta + "/"):
            if melhor is None or len(pasta) > len(melhor[0]):
                melhor = (pasta, n)
    return melhor


def subsistema(caminho):
    return caminho.split("/", 1)[0]


def ler_includes(raiz, caminho):
    locais, sistema = [], []
    with open(os.path.join(raiz, caminho), encoding="utf-8", errors="replace") as f:
        for numero, linha in enumerate(f, 1):
            m = INCLUDE_LOCAL.match(linha)
            if m:
                locais.append((numero, m.group(1)))
                continue
            m = INCLUDE_SISTEMA.match(linha)
            if m:
                sistema.append(m.group(1))
    return locais, sistema


def resolver(raiz, caminho, incluido):
    """The include as a path from the source folder: beside the file first, then from the top."""
    ao_lado = os.path.normpath(os.path.join(os.path.dirname(caminho), incluido))
    if os.path.isfile(os.path.join(raiz, ao_lado)):
        return ao_lado
    return os.path.normpath(incluido)


def main():
    args = sys.argv[1:]
    raiz = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    fontes = []
    for pasta, subpastas, arquivos in os.walk(raiz):
        rel = os.path.relpath(pasta, raiz)
        if rel == ".":
            subpastas[:] = [d for d in subpastas if d not in FORA_DA_VERIFICACAO and not d.startswith(".")]
            continue
        for a in arquivos:
            if a.endswith(EXTENSOES):
                fontes.append(os.path.join(rel, a))
    fontes.sort()

    includes = {f: ler_includes(raiz, f) for f in fontes}
    janelas_qt = cabecalhos_janelas_qt()

    # Window headers: a Qt window header included directly, or a window header of this tree.
    def direto(f):
        return any(s.split("/")[-1] in janelas_qt or s.split("/")[0] in MODULOS_JANELAS
                   for s in includes[f][1])

    janela = {f for f in fontes if f.endswith((".h", ".hpp")) and direto(f)}
    mudou = True
    while mudou:
        mudou = False
        for f in fontes:
            if f in janela or not f.endswith((".h", ".hpp")):
                continue
            if any(resolver(raiz, f, inc) in janela for _, inc in includes[f][0]):
                janela.add(f)
                mudou = True

    falhas = []

    for f in fontes:
        a = andar(f)
        if a is None:
            falhas.append(f"{f}: the folder has no floor in tools/verificar_camadas.py")
            continue
        for numero, inc in includes[f][0]:
            alvo = resolver(raiz, f, inc)
            b = andar(alvo)
            if b is None:
                if os.path.isfile(os.path.join(raiz, alvo)):
                    falhas.append(f'{f}:{numero}: includes "{inc}", in a folder with no floor')
                continue
            if b[1] > a[1]:
                falhas.append(f'{f}:{numero}: includes "{inc}": {NOMES_ANDARES[a[1]]} ({a[0]}) '
                              f'under {NOMES_ANDARES[b[1]]} ({b[0]})')
            elif (a[1] == ANDAR_SUBSISTEMAS and b[1] == ANDAR_SUBSISTEMAS
                  and subsistema(f) != subsistema(alvo) and alvo in janela):
                falhas.append(f'{f}:{numero}: includes "{inc}": a window header of another subsystem '
                              f'({subsistema(alvo)}); reach it through services/ServicosVizinhos.h or '
                              f'take its Qt-free units')

    for linha in falhas:
        print(linha)
    if falhas:
        print(f"{len(falhas)} include(s) against the floors, in {len({l.split(':')[0] for l in falhas})} file(s)")
        return 1
    print(f"{len(fontes)} source files: every include runs down the floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
