#pragma once
#include "calculation/Janela.h"
