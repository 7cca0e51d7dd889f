/*
 * Answers the colour request of static controls with whatever PaletteSafeStaticColour returns for
 * the control's device context and window.
 */
#include "EditorDialog.h"

#include <common/PaletteSafeColour.h>

BEGIN_MESSAGE_MAP(CEditorDialog, CDialog)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColour)
END_MESSAGE_MAP()

LRESULT CEditorDialog::OnStaticColour(WPARAM wParam, LPARAM lParam)
{
    return PaletteSafeStaticColour(HDC(wParam), HWND(lParam));
}
