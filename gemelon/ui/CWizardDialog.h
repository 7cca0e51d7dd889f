#pragma once
// The base of the wizard's own dialogs (the start-up warning, the wait for Burnwell, the speed
// test): their labels and check boxes take colours that a palette display shows over the face.
#include <classlib/CDialog.h>

class CWizardDialog : public CDialog {
public:
    using CDialog::CDialog;

    LRESULT OnStaticColour(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};
