#include <classlib/CPropertySheet.h>
#include <classlib/ResourceChain.h>

#include "ResourceChainInternal.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

// A dialog template is DLGTEMPLATE, or DLGTEMPLATEEX when its second WORD is 0xFFFF; the menu, class
// and caption follow the fixed part, each a 0x0000 (none), 0xFFFF and an ordinal, or a UTF-16 string.
bool IsExtended(const BYTE* t)
{
    return reinterpret_cast<const WORD*>(t)[1] == 0xFFFF;
}
size_t StyleOffset(const BYTE* t)
{
    return IsExtended(t) ? 12 : 0;
}
size_t HeaderSize(const BYTE* t)
{
    return IsExtended(t) ? 26 : 18;
}

// Steps over one name-or-ordinal field; false when it runs past the template.
bool SkipField(const BYTE* t, size_t size, size_t& at)
{
    if (at + 2 > size)
        return false;
    WORD first;
    std::memcpy(&first, t + at, 2);
    if (first == 0xFFFF) {
        at += 4;
        return at <= size;
    }
    for (;;) {
        if (at + 2 > size)
            return false;
        WORD unit;
        std::memcpy(&unit, t + at, 2);
        at += 2;
        if (unit == 0)
            return true;
    }
}

} // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate)
    , m_nIDCaption(nIDCaption)
{
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet)
{
    m_pSheet = pSheet;
    const classlib::ChainResource resource = classlib::LoadFromChain(m_lpszTemplateName, RT_DIALOG);
    const BYTE* bytes = resource.bytes;
    const DWORD size = resource.size;
    if (!bytes || size < 26)
        return FALSE;
    // A page is a child control of the sheet whatever its template says, so that the sheet's keyboard
    // navigation goes through it.
    m_childTemplate.assign(bytes, bytes + size);
    DWORD style;
    std::memcpy(&style, m_childTemplate.data() + StyleOffset(bytes), 4);
    style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_DISABLED);
    style |= WS_CHILD | DS_CONTROL | DS_3DLOOK;
    std::memcpy(m_childTemplate.data() + StyleOffset(bytes), &style, 4);
    return CreateFromTemplate(reinterpret_cast<LPCDLGTEMPLATE>(m_childTemplate.data()), resource.module, pSheet);
}

CString CPropertyPage::GetCaption() const
{
    CString caption;
    if (m_nIDCaption && caption.LoadString(m_nIDCaption))
        return caption;
    const classlib::ChainResource resource = classlib::LoadFromChain(m_lpszTemplateName, RT_DIALOG);
    const BYTE* t = resource.bytes;
    const size_t size = resource.size;
    if (!t || size < 26)
        return caption;
    size_t at = HeaderSize(t);
    if (!SkipField(t, size, at) || !SkipField(t, size, at))
        return caption;
    std::wstring wide;
    for (; at + 2 <= size; at += 2) {
        wchar_t unit;
        std::memcpy(&unit, t + at, 2);
        if (unit == 0)
            break;
        wide += unit;
    }
    std::string text(wide.size() * 2 + 1, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(),
        static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return CString(text);
}

BOOL CPropertyPage::OnSetActive()
{
    if (!m_hWnd)
        return m_pSheet && CreatePage(m_pSheet);
    return UpdateData(FALSE);
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK()
{
    m_bModified = FALSE;
}

void CPropertyPage::OnCancel() { }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged;
    if (bChanged && m_pSheet && m_pSheet->m_hWnd)
        ::EnableWindow(::GetDlgItem(m_pSheet->m_hWnd, CPropertySheet::kApplyNowId), TRUE);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // The page's dialog navigation would take Ctrl+Tab as a plain Tab, and Enter and Esc as its own
    // OK and Cancel, which end nothing, before the sheet saw them.
    if (pMsg->message == WM_KEYDOWN
        && ((pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000)) || pMsg->wParam == VK_ESCAPE
            || pMsg->wParam == VK_RETURN))
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}
