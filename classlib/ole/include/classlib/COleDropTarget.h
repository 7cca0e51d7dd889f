#pragma once
// Makes a window a target for OLE drag and drop. OLE's drag calls arrive at the virtual members
// with the window, the dragged data and the mouse position in the window's client coordinates; a
// program derives and answers with the drop effects it accepts. The target must be revoked before
// its window goes (Revoke, also run by the destructor).
#include <classlib/COleDataObject.h>
#include <classlib/CWnd.h>
#include <classlib/Geometry.h>

#include <oleidl.h>

// The DROPEFFECT_ bits a target answers with.
typedef DWORD DROPEFFECT;

class CLASSLIB_API COleDropTarget {
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Registers the target on the window (OLE must be initialised on this thread); FALSE when the
    // window has none or OLE refuses, for instance because the window already has a target.
    BOOL Register(CWnd* pWnd);
    void Revoke();
    CWnd* GetWindow() const { return m_pWnd; }

    // By default nothing is accepted and nothing scrolls.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

protected:
    // The interface registered with OLE; its references only count, the target object owns it.
    IDropTarget* GetInterface();

private:
    class Interface;
    friend class Interface;
    Interface* m_pInterface;
    CWnd* m_pWnd = nullptr;
    COleDataObject m_dataObject; // the data of the drag in progress
};
