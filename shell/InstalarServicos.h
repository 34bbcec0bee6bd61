#pragma once
// Hands the model core the visual services it calls back (password prompt, messages,
// progress), once, at start-up.
void InstalarServicosPrograma();
