#include "Janela.h"
#include "MaisJanela.h"
