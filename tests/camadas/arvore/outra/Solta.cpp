#include "model/Modelo.h"
