#include "ui/CProgramDialog.h"

#include <common/PaletteSafeColour.h>

BEGIN_MESSAGE_MAP(CProgramDialog, CDialog)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

LRESULT CProgramDialog::OnStaticColour(WPARAM wParam, LPARAM lParam)
{
    return PaletteSafeStaticColour(HDC(wParam), HWND(lParam));
}
