#pragma once
// Lets the user drop a CD-ROM drive or a disc image file from the shell onto the wizard: exactly
// one of them shows the copy cursor, and a drop opens it as the command line would.
#include <classlib/COleDropTarget.h>
#include <classlib/CString.h>

class CGemelon;

class CSourceDropTarget : public COleDropTarget {
public:
    explicit CSourceDropTarget(CGemelon& wizard);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    // TRUE when the data are one file or drive that the wizard can open.
    BOOL Accepts(COleDataObject* pDataObject);

private:
    CGemelon& m_wizard;
    BOOL m_bAccept = FALSE;
    CString m_strCifExtension;
};
