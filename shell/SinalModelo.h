#pragma once
// Tells the windows whose contents depend on the active model that it changed: the
// appraisal data and the data-consistency findings are cleared.
class CSinalSlot {
public:
    void Emitir();
};
