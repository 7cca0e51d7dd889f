#pragma once
// The wizard's message boxes: texts from the program's string table, over the active window.
#include "logic/UserMessages.h"

class WizardMessages : public UserMessages {
public:
    int Show(UINT id, LPCSTR arg, UINT type) override;
};

// The one instance of the program.
WizardMessages& TheMessages();
