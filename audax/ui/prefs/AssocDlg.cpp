/*
 * Asks the registry whether the start-up question is due and writes the answer back when the
 * dialog is confirmed. ShouldShow reads the user's own setting first and the owner of the
 * extension second; OnOK writes the same two places, the second only for Yes. In between, the
 * click handlers keep m_bDontShow and m_nChoice in step with the controls, because OnOK takes its
 * answers from those members.
 */
#include "AssocDlg.h"

#include "ResourceText.h"
#include "WavePreview.h"
#include "res/AudaxIds.h"

#include <classlib/DataExchange.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr const char* kDefaultDialogValue = "Default Dialog";

// The default (or named) string value of an open key; false when it cannot be read as a string.
bool ReadString(HKEY key, const char* name, std::string& value)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // A registry string may be stored without its terminator; the extra zero byte ends it in any
    // case, and the resize below cuts the text at the first zero.
    std::string text(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return false;
    text.resize(std::strlen(text.c_str()));
    value = text;
    return true;
}

bool ReadKeyString(HKEY root, const char* path, const char* name, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const bool read = ReadString(key, name, value);
    RegCloseKey(key);
    return read;
}

void WriteKeyString(HKEY root, const char* path, const char* name, const char* value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size counts the terminator, as REG_SZ data should.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    RegCloseKey(key);
}

bool IsBlank(const std::string& text)
{
    // An empty text counts as blank too. The cast matters because isspace is undefined for
    // negative char values.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CAssocDlg, CDialog)
ON_BN_CLICKED(IDC_ASSOC_DONT_SHOW, OnDontShow)
ON_BN_CLICKED(IDC_ASSOC_YES, OnYes)
ON_BN_CLICKED(IDC_ASSOC_NO, OnNo)
END_MESSAGE_MAP()

CAssocDlg::CAssocDlg(CWnd* pParent, const char* settingsKey)
    : CDialog(IDD_ASSOCIATE, pParent)
    , m_settingsPath(std::string(settingsKey) + "\\Settings")
{
}

BOOL CAssocDlg::ShouldShow() const
{
    std::string silenced;
    // A missing or unreadable value does not silence the question; only one that was read and is
    // blank does.
    if (ReadKeyString(HKEY_CURRENT_USER, m_settingsPath.c_str(), kDefaultDialogValue, silenced) && IsBlank(silenced))
        return FALSE;
    std::string owner;
    const CString extension = LoadText(IDS_WAV_EXTENSION, ".wav");
    if (!ReadKeyString(HKEY_CLASSES_ROOT, extension, nullptr, owner))
        return TRUE;
    const CString ours = LoadText(IDS_FILE_TYPE_ID, "audax.Document");
    // Case is ignored, so an owner stored as "AUDAX.DOCUMENT" still matches "audax.Document".
    return Upper(owner) == Upper(std::string(ours)) ? FALSE : TRUE;
}

void CAssocDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ASSOC_DONT_SHOW, m_bDontShow);
    DDX_Radio(pDX, IDC_ASSOC_YES, m_nChoice);
}

BOOL CAssocDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CAssocDlg::OnDontShow()
{
    // The member has to follow the box by hand: OnYes and OnNo push all members to the controls,
    // and a stale one would undo the user's click.
    m_bDontShow = !m_bDontShow;
}

void CAssocDlg::OnYes()
{
    m_nChoice = 0;
    UpdateData(FALSE);
}

void CAssocDlg::OnNo()
{
    m_nChoice = 1;
    UpdateData(FALSE);
}

void CAssocDlg::OnOK()
{
    // The members follow every click, so they hold what the controls show now.
    WriteKeyString(HKEY_CURRENT_USER, m_settingsPath.c_str(), kDefaultDialogValue, m_bDontShow ? "" : "SHOW");
    if (m_nChoice == 0) {
        const CString type = LoadText(IDS_FILE_TYPE_ID, "audax.Document");
        WriteKeyString(HKEY_CLASSES_ROOT, LoadText(IDS_WAV_EXTENSION, ".wav"), nullptr, type);
    }
    CDialog::OnOK();
}
