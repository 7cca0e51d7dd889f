#pragma once
// What both panes do with one picture: put it on the clipboard, and show their pop-up menu.
#include <classlib/CString.h>
#include <classlib/CWnd.h>

class CDib;

// Puts a picture on the clipboard as CF_DIB: the Photo CD image file at `path` loaded at 192 x 128
// in 24 bits when it can be read, else a copy of `pThumb` (null or empty counts as none). FALSE,
// after message 51, when there is no picture or the clipboard refuses it.
BOOL CopyPictureToClipboard(CWnd* pOwner, const CString& path, const CDib* pThumb);

// Shows pop-up `nIndex` of menu 120 at a client point of `pPane`; its commands go to the main window.
void ShowPanePopup(CWnd* pPane, int nIndex, CPoint point);
