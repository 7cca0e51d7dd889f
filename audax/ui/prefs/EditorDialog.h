#pragma once
// The base of the editor's own dialogs (the About box, the default-application prompt): their
// labels, check boxes and radio buttons take colours that a palette display shows over the face.
#include <classlib/CDialog.h>

class CEditorDialog : public CDialog {
public:
    using CDialog::CDialog;

    LRESULT OnStaticColour(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};
