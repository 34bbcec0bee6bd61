#include "shell/InstalarServicos.h"

void InstalarServicosPrograma() {}
