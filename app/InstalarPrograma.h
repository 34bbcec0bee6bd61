#pragma once

// Every subsystem's windows put into the neighbour services, then the shell's windows created:
// the program as main() builds it, before its main window is shown.
void InstalarPrograma();
