#include "CWizardDialog.h"

#include <common/PaletteSafeColour.h>

BEGIN_MESSAGE_MAP(CWizardDialog, CDialog)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

LRESULT CWizardDialog::OnStaticColour(WPARAM wParam, LPARAM lParam)
{
    return PaletteSafeStaticColour(HDC(wParam), HWND(lParam));
}
