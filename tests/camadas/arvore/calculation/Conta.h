/*
 * Declares Conta, a free function returning a double, after the engine header.
 */
#pragma once
#include "engine/Motor.h"
double Conta();
