#!/usr/bin/env python3
"""The include-floor check on a small tree that breaks each rule once (tests/camadas/arvore):
an include up a floor, a subsystem's window header reached from another subsystem through a
header that includes it, a subsystem including the shell, a folder with no floor. What the
rules allow passes unnamed: a subsystem's Qt-free header used by another, a subsystem's own
window headers (also by a path beside the file), the shell on a subsystem's window."""
import os
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
VERIFICADOR = os.path.join(AQUI, "..", "..", "tools", "verificar_camadas.py")

saida = subprocess.run([sys.executable, VERIFICADOR, os.path.join(AQUI, "arvore")],
                       capture_output=True, text=True)
linhas = [l.split('": ')[0] + '"' if '": ' in l else l for l in saida.stdout.splitlines()]
esperadas = [
    'diagnostics/Usa.cpp:2: includes "calculation/MaisJanela.h"',
    'diagnostics/Usa.cpp:3: includes "shell/Main.h"',
    'model/Modelo.h:2: includes "engine/Motor.h"',
    "outra/Solta.cpp: the folder has no floor in tools/verificar_camadas.py",
    "4 include(s) against the floors, in 3 file(s)",
]
falhou = False
if saida.returncode != 1:
    print(f"exit status {saida.returncode}, expected 1")
    falhou = True
if linhas != esperadas:
    print("output:\n" + saida.stdout + saida.stderr + "\nexpected (up to each reason):\n" + "\n".join(esperadas))
    falhou = True
sys.exit(1 if falhou else 0)
