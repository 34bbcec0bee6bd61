#include "calculation/Conta.h"
#include "calculation/MaisJanela.h"
#include "shell/Main.h"
