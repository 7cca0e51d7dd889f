#include "CSourceDropTarget.h"

#include "../res/Ids.h"
#include "CGemelon.h"
#include "logic/Registration.h"

#include <shellapi.h>

CSourceDropTarget::CSourceDropTarget(CGemelon& wizard)
    : m_wizard(wizard)
{
    m_strCifExtension.LoadString(IDS_IMAGE_EXTENSION);
}

BOOL CSourceDropTarget::Accepts(COleDataObject* pDataObject)
{
    if (!pDataObject->IsDataAvailable(CF_HDROP))
        return FALSE;
    auto drop = static_cast<HDROP>(pDataObject->GetGlobalData(CF_HDROP));
    if (!drop)
        return FALSE;
    BOOL accepted = FALSE;
    if (::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        char name[MAX_PATH + 1] = {};
        ::DragQueryFileA(drop, 0, name, MAX_PATH);
        accepted = gemelon::ClassifySource(name) != 0;
    }
    ::GlobalFree(drop);
    return accepted;
}

DROPEFFECT CSourceDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    m_bAccept = Accepts(pDataObject);
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CSourceDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return m_bAccept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CSourceDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    m_bAccept = FALSE;
    if (!pDataObject->IsDataAvailable(CF_HDROP))
        return FALSE;
    auto drop = static_cast<HDROP>(pDataObject->GetGlobalData(CF_HDROP));
    if (!drop)
        return FALSE;
    // The handling only reads the names; the block is freed here, once.
    m_wizard.HandleDroppedFiles(drop);
    ::GlobalFree(drop);
    return TRUE;
}

void CSourceDropTarget::OnDragLeave(CWnd*)
{
    m_bAccept = FALSE;
}

DROPEFFECT CSourceDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
