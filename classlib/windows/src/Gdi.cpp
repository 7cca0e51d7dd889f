#include <classlib/CDC.h>
#include <classlib/Exceptions.h>
#include <classlib/Gdi.h>
#include <classlib/ResourceChain.h>

#include "Temporaries.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

// This thread's wrappers of handles that others own, one per handle and class.
struct GdiTemporaries {
    std::vector<std::unique_ptr<CGdiObject>> objects;

    static GdiTemporaries& Mine() { return classlib::PerThread<GdiTemporaries>(); }
    template<class T> static T* Find(HGDIOBJ hObject, const CRuntimeClass* pClass)
    {
        if (!hObject)
            return nullptr;
        GdiTemporaries& mine = Mine();
        for (auto& object : mine.objects)
            if (object->m_hObject == hObject && object->GetRuntimeClass() == pClass)
                return static_cast<T*>(object.get());
        auto made = std::make_unique<T>();
        made->m_hObject = hObject;
        made->m_bTemporary = true;
        mine.objects.push_back(std::move(made));
        return static_cast<T*>(mine.objects.back().get());
    }
    void Clear()
    {
        for (auto& object : objects)
            object->m_hObject = nullptr;
        objects.clear();
    }
    ~GdiTemporaries() { Clear(); }
};

void AfxDeleteTempGdiObjects()
{
    GdiTemporaries::Mine().Clear();
    classlib::DeleteTemporaryDCs();
}

CGdiObject::~CGdiObject()
{
    if (!m_bTemporary)
        DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (m_hObject || !hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    if (m_bTemporary) {
        m_hObject = nullptr;
        return FALSE;
    }
    return ::DeleteObject(std::exchange(m_hObject, nullptr));
}

BOOL CGdiObject::Take(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return m_hObject ? ::GetObjectA(m_hObject, nCount, lpObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are never deleted: hold it as a temporary does.
    DeleteObject();
    m_hObject = ::GetStockObject(nIndex);
    m_bTemporary = m_hObject != nullptr;
    return m_hObject != nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiTemporaries::Find<CGdiObject>(hObject, RUNTIME_CLASS(CGdiObject));
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!CreatePen(nPenStyle, nWidth, crColor))
        AfxThrowResourceException();
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Take(::CreatePen(nPenStyle, nWidth, crColor));
}
CPen* CPen::FromHandle(HPEN hPen)
{
    return GdiTemporaries::Find<CPen>(hPen, RUNTIME_CLASS(CPen));
}

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Take(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap && Take(::CreatePatternBrush(*pBitmap));
}
CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return GdiTemporaries::Find<CBrush>(hBrush, RUNTIME_CLASS(CBrush));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    return Take(::CreateFontIndirectA(lpLogFont));
}
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
    BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Take(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
        nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
int CFont::GetLogFont(LOGFONTA* pLogFont) const
{
    return GetObject(sizeof(LOGFONTA), pLogFont);
}
CFont* CFont::FromHandle(HFONT hFont)
{
    return GdiTemporaries::Find<CFont>(hFont, RUNTIME_CLASS(CFont));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    const HINSTANCE hInstance = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return hInstance && Take(::LoadBitmapA(hInstance, lpszResourceName));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}
BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize)
{
    const HINSTANCE hInstance = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDBitmap), RT_BITMAP);
    return hInstance && Take(::CreateMappedBitmap(hInstance, nIDBitmap, nFlags, lpColorMap, nMapSize));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Take(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC && Take(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return GdiTemporaries::Find<CBitmap>(hBitmap, RUNTIME_CLASS(CBitmap));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Take(::CreateRectRgn(x1, y1, x2, y2));
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    ::SetRectRgn(*this, x1, y1, x2, y2);
}
void CRgn::SetRectRgn(LPCRECT r)
{
    ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom);
}
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(*this, pRgn1 ? HRGN(*pRgn1) : nullptr, pRgn2 ? HRGN(*pRgn2) : nullptr, nCombineMode);
}
BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}
CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return GdiTemporaries::Find<CRgn>(hRgn, RUNTIME_CLASS(CRgn));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    return Take(::CreatePalette(lpLogPalette));
}
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
}
CPalette* CPalette::FromHandle(HPALETTE hPalette)
{
    return GdiTemporaries::Find<CPalette>(hPalette, RUNTIME_CLASS(CPalette));
}
