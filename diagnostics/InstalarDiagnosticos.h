#pragma once
// Puts the diagnostic windows' entries into the neighbour services (called once at start-up).
void InstalarJanelasDiagnosticos();
