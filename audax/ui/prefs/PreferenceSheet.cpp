/*
 * Builds the sheet and its pages on the stack, so all share one settings record and outlive the
 * modal loop.
 */
#include "PreferencePages.h"

INT_PTR RunPreferences(CAppSettings& settings, CWnd* pParent)
{
    CPropertySheet sheet("Preferences", pParent);
    CMemPage memory(settings);
    CDirectoriesPage directories(settings);
    CDisplayPage display(settings);
    CGeneralPage defaults(settings);
    sheet.AddPage(&memory);
    sheet.AddPage(&directories);
    sheet.AddPage(&display);
    sheet.AddPage(&defaults);
    return sheet.DoModal();
}
