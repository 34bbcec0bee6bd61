#pragma once
// The toolkit's own texts (file dialogs, standard buttons, the edit boxes' context menu)
// in Portuguese, like every other text of the program.

// Installs the toolkit's Brazilian Portuguese translation in the running application;
// false when it is not installed on this system (the toolkit's texts stay in English).
bool InstalarTraducaoToolkit();
