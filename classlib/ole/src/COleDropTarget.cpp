#include <classlib/COleDropTarget.h>

#include <ole2.h>

class COleDropTarget::Interface final : public IDropTarget {
public:
    explicit Interface(COleDropTarget* owner)
        : m_owner(owner)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *ppv = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // No exception may leave a COM method: a failing handler refuses the drag.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        try {
            if (data)
                data->AddRef();
            m_owner->m_dataObject.Attach(data, TRUE);
            const DROPEFFECT scroll = m_owner->OnDragScroll(m_owner->m_pWnd, keys, ClientPoint(pt));
            const DROPEFFECT chosen = scroll != DROPEFFECT_NONE
                ? scroll
                : m_owner->OnDragEnter(m_owner->m_pWnd, &m_owner->m_dataObject, keys, ClientPoint(pt));
            *effect &= chosen | DROPEFFECT_SCROLL;
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override
    {
        try {
            const DROPEFFECT scroll = m_owner->OnDragScroll(m_owner->m_pWnd, keys, ClientPoint(pt));
            const DROPEFFECT chosen = scroll != DROPEFFECT_NONE
                ? scroll
                : m_owner->OnDragOver(m_owner->m_pWnd, &m_owner->m_dataObject, keys, ClientPoint(pt));
            *effect &= chosen | DROPEFFECT_SCROLL;
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try {
            m_owner->OnDragLeave(m_owner->m_pWnd);
        } catch (...) {
        }
        m_owner->m_dataObject.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        try {
            if (data) {
                data->AddRef();
                m_owner->m_dataObject.Attach(data, TRUE);
            }
            const CPoint point = ClientPoint(pt);
            const DROPEFFECT chosen
                = *effect & m_owner->OnDragOver(m_owner->m_pWnd, &m_owner->m_dataObject, keys, point);
            if (chosen != DROPEFFECT_NONE && m_owner->OnDrop(m_owner->m_pWnd, &m_owner->m_dataObject, chosen, point))
                *effect = chosen;
            else {
                m_owner->OnDragLeave(m_owner->m_pWnd);
                *effect = DROPEFFECT_NONE;
            }
        } catch (...) {
            *effect = DROPEFFECT_NONE;
        }
        m_owner->m_dataObject.Release();
        return S_OK;
    }

private:
    CPoint ClientPoint(POINTL pt) const
    {
        POINT p {pt.x, pt.y};
        if (m_owner->m_pWnd && m_owner->m_pWnd->m_hWnd)
            ::ScreenToClient(m_owner->m_pWnd->m_hWnd, &p);
        return CPoint(p);
    }

    COleDropTarget* m_owner;
};

COleDropTarget::COleDropTarget()
    : m_pInterface(new Interface(this))
{
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
    delete m_pInterface;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd || m_pWnd)
        return FALSE;
    if (FAILED(RegisterDragDrop(pWnd->m_hWnd, m_pInterface)))
        return FALSE;
    m_pWnd = pWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_pWnd)
        return;
    if (m_pWnd->m_hWnd)
        RevokeDragDrop(m_pWnd->m_hWnd);
    m_pWnd = nullptr;
    m_dataObject.Release();
}

IDropTarget* COleDropTarget::GetInterface()
{
    return m_pInterface;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

void COleDropTarget::OnDragLeave(CWnd*) { }

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
