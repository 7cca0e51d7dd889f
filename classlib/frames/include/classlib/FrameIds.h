/*
 * Gives the frame, document, view and bar classes one shared set of numbers, all compile-time
 * constants with no code or storage behind them. Command, window and string ids are plain numbers
 * that resource scripts must repeat exactly, so changing one here breaks every menu, accelerator
 * or string table that still has the old value. The style constants are bits to be combined with
 * OR, and some share values across groups, so a bit has meaning only for its own kind of window.
 */
#pragma once
// The ids that the frames, documents and bars of the library answer to, and the strings they show.
// A program's resources give the texts; where a string is missing the library shows its own
// English text.
#include <windows.h>

#include <commctrl.h>

// Commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57608;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
// Inclusive end of the range: 57616 to 57631 leaves room for 16 recent files.
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_HELP_USING = 57667;
constexpr UINT ID_CONTEXT_HELP = 57668;
constexpr UINT ID_HELP = 57669;
constexpr UINT ID_DEFAULT_HELP = 57670;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
// Same number as AFX_IDW_STATUS_BAR, as ID_VIEW_TOOLBAR is as AFX_IDW_TOOLBAR, so a command's id
// also finds its bar; keep the pairs equal.
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// Windows of a frame.
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 59419;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 59420;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 59421;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 59422;
// Splitter panes count up from here by 16 per row: row 1, column 2 is 59648 + 16 + 2 = 59666. A
// 17th column would repeat the next row's first id.
constexpr UINT AFX_IDW_PANE_FIRST = 59648;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Strings.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDS_HELPMODEMESSAGE = 57346;
constexpr UINT AFX_IDS_UNTITLED = 61443;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
constexpr UINT AFX_IDP_FILE_NOT_FOUND = 61729;
constexpr UINT AFX_IDP_FILE_BAD_PATH = 61731;
constexpr UINT AFX_IDP_FILE_ACCESS_DENIED = 61734;
constexpr UINT AFX_IDP_FILE_DISKFULL = 61737;
constexpr UINT AFX_IDP_FILE_GENERIC = 61724;

// Frame styles, kept beside the window's own.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

// Bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
// The border lies on the edge facing the view, opposite the docked one: 0x2000 | 0x0800 = 0x2800.
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_NOALIGN = 0;

// Status-bar pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;
constexpr UINT SBPS_POPOUT = SBT_POPOUT;
constexpr UINT SBPS_OWNERDRAW = SBT_OWNERDRAW;
constexpr UINT SBPS_DISABLED = 0x04000000;
// This bit and SBPS_DISABLED lie above the SBT_ drawing flags, so they can share one style value
// with them.
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT ID_SEPARATOR = 0;

// Messages of the frames.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_INITIALUPDATE = 0x0364;

// Hints for UpdateAllViews and the document manager.
class CDocument;
// Names alone are enough for pointers, and including CView.h here would be circular, since it
// includes CDocument.h, which includes this header.
class CView;
class CDocTemplate;
class CFrameWnd;
