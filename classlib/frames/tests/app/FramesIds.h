#pragma once
// What the frames sample program and its test agree on.
#include <windows.h>

#define IDR_MAINFRAME 128
#define IDR_NOTETYPE 129
#define IDR_SDIFRAME 130
#define IDD_PANEBAR 187
#define IDB_SECOND 131
#define ID_EDIT_APPEND 32771
#define ID_INDICATOR_LENGTH 59147
#define ID_TOOLBAR_SECOND 61224
#define ID_PANEBAR 0
#define IDC_PANE_LABEL 1000
// Asks the program for the length of the active document's text (-1 without one).
#define WM_APP_ACTIVE_LENGTH (WM_APP + 20)
// Asks the program for the number of items in its menu bar.
#define WM_APP_MENU_ITEMS (WM_APP + 22)
// Asks the program whether the first popup of its menu bar offers the command wParam once the
// popup's update has run as at a click: 1 enabled, 0 greyed, -1 no such item.
#define WM_APP_MENU_ENABLED (WM_APP + 23)
// Asks the program how many document windows its Window menu names, each by a title of its own.
#define WM_APP_WINDOW_ENTRIES (WM_APP + 24)
// Asks the program for the number of open documents.
#define WM_APP_DOCUMENTS (WM_APP + 21)
// The longest text Append may make: the update rule disables the command there.
#define NOTE_LIMIT 12
// The library's ids that the test looks for from outside.
#define AFX_IDW_TOOLBAR_VALUE 59392
#define AFX_IDW_STATUS_BAR_VALUE 59393
#define ID_VIEW_TOOLBAR_VALUE 59392
#define ID_FILE_NEW_VALUE 57600
#define ID_FILE_CLOSE_VALUE 57602
#define ID_APP_EXIT_VALUE 57665
#define ID_FILE_PRINT_PREVIEW_VALUE 57608
