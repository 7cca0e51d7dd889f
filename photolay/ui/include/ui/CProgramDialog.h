#pragma once
// The base of the program's own dialogs: their labels, check boxes, radio buttons and read-only
// edits take colours that a palette display shows as they are meant (PaletteSafeStaticColour).
#include <classlib/CDialog.h>

class CProgramDialog : public CDialog {
public:
    using CDialog::CDialog;

    LRESULT OnStaticColour(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};
