// The application object's part in programs built on documents and frames: templates, New and Open,
// recent files, closing, and opening files from the shell.
#include <classlib/CDocTemplate.h>
#include <classlib/CFileDialog.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>
#include <classlib/MessageBox.h>
#include <classlib/Win32Handles.h>

#include <commdlg.h>

#include "FrameStrings.h"
#include "Positions.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

constexpr const char* kRecentSection = "Recent File List";

std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The registered program: quoted when its path has a blank.
std::string QuotedProgram()
{
    const std::string path = ProgramPath();
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

bool SetClassesValue(const std::string& key, LPCSTR name, const std::string& value)
{
    UniqueRegKey opened;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
            opened.Put(), nullptr)
        != ERROR_SUCCESS)
        return false;
    return ::RegSetValueExA(opened.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
               static_cast<DWORD>(value.size() + 1))
        == ERROR_SUCCESS;
}

std::string ClassesValue(const std::string& key)
{
    char value[MAX_PATH] = {};
    LONG size = sizeof value;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// A recent file as its menu shows it: "&1 C:\...\name.wav", the middle folders left out when long.
std::string MenuText(size_t index, const CString& path)
{
    std::string text = static_cast<LPCSTR>(path);
    constexpr size_t kLongest = 40;
    if (text.size() > kLongest) {
        const size_t root = text.find('\\', 3);
        const size_t name = text.find_last_of('\\');
        if (root != std::string::npos && name != std::string::npos && name > root)
            text = text.substr(0, root + 1) + "..." + text.substr(name);
    }
    // An ampersand in a name must show as itself.
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return "&" + std::to_string(index + 1) + " " + escaped;
}

} // namespace

void CWinApp::DeleteDocTemplates()
{
    for (CDocTemplate* docTemplate : m_templates)
        delete docTemplate;
    m_templates.clear();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && std::find(m_templates.begin(), m_templates.end(), pTemplate) == m_templates.end())
        m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    // One pair of enclosing quotes, as the shell may hand the name.
    std::string name = lpszFileName;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (CDocTemplate* docTemplate : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(name.c_str(), open);
        if (confidence == CDocTemplate::yesAlreadyOpen && open) {
            // Already open: show its first window.
            POSITION pos = open->GetFirstViewPosition();
            if (CView* view = open->GetNextView(pos))
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame();
            return open;
        }
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate;
        }
    }
    return best ? best->OpenDocumentFile(name.c_str()) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* docTemplate : m_templates)
        docTemplate->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(
    CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    // The filters of the templates (or of the one asked for), then "All Files".
    std::string filter;
    std::string defaultExt;
    for (CDocTemplate* docTemplate : m_templates) {
        if (pTemplate && docTemplate != pTemplate)
            continue;
        CString name, ext;
        if (docTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty()
            && docTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            std::string pattern = static_cast<LPCSTR>(ext);
            if (pattern.front() == '.')
                pattern = "*" + pattern;
            filter += std::string(name) + "|" + pattern + "|";
            if (defaultExt.empty())
                defaultExt = pattern.substr(pattern.find('.') == std::string::npos ? 0 : pattern.find('.') + 1);
        }
    }
    filter += "All Files (*.*)|*.*||";
    CFileDialog dialog(bOpenFileDialog, defaultExt.empty() ? nullptr : defaultExt.c_str(), fileName, lFlags,
        filter.c_str(), m_pMainWnd);
    CString title;
    if (nIDSTitle && title.LoadString(nIDSTitle))
        dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    if (m_templates.empty())
        return;
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA setup = {};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    setup.Flags = PD_PRINTSETUP;
    if (::PrintDlgA(&setup)) {
        if (setup.hDevMode)
            ::GlobalFree(setup.hDevMode);
        if (setup.hDevNames)
            ::GlobalFree(setup.hDevNames);
    } else if (::CommDlgExtendedError() == PDERR_NODEFAULTPRN) {
        AfxMessageBox("No printers are installed.", MB_ICONEXCLAMATION);
    }
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = std::min<UINT>(nMaxMRU, ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1);
    m_recentFiles.clear();
    for (UINT i = 0; i < m_nMaxMRU; ++i) {
        const std::string entry = "File" + std::to_string(i + 1);
        const CString path = GetProfileString(kRecentSection, entry.c_str(), "");
        if (!path.IsEmpty())
            m_recentFiles.push_back(path);
    }
}

void CWinApp::SaveStdProfileSettings()
{
    for (UINT i = 0; i < m_nMaxMRU; ++i) {
        const std::string entry = "File" + std::to_string(i + 1);
        WriteProfileString(
            kRecentSection, entry.c_str(), i < m_recentFiles.size() ? static_cast<LPCSTR>(m_recentFiles[i]) : nullptr);
    }
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (!m_nMaxMRU || !lpszPathName || !*lpszPathName)
        return;
    const CString path(lpszPathName);
    m_recentFiles.erase(std::remove_if(m_recentFiles.begin(), m_recentFiles.end(),
                            [&](const CString& known) { return known.CompareNoCase(path) == 0; }),
        m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    const size_t index = nID - ID_FILE_MRU_FILE1;
    if (index >= m_recentFiles.size())
        return FALSE;
    const CString path = m_recentFiles[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened any more leaves the list.
        const auto it = std::find_if(m_recentFiles.begin(), m_recentFiles.end(),
            [&](const CString& known) { return known.CompareNoCase(path) == 0; });
        if (it != m_recentFiles.end())
            m_recentFiles.erase(it);
    }
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!pCmdUI->m_hMenu) {
        pCmdUI->Enable(!m_recentFiles.empty());
        return;
    }
    const HMENU menu = pCmdUI->m_hMenu;
    // The entries from last time go; the first item stays as the place holder.
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_LAST; ++id)
        ::DeleteMenu(menu, id, MF_BYCOMMAND);
    if (m_recentFiles.empty()) {
        pCmdUI->SetText("Recent File");
        pCmdUI->Enable(FALSE);
        return;
    }
    const UINT at = pCmdUI->m_nIndex;
    ::ModifyMenuA(menu, at, MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1, MenuText(0, m_recentFiles[0]).c_str());
    ::EnableMenuItem(menu, at, MF_BYPOSITION | MF_ENABLED);
    for (size_t i = 1; i < m_recentFiles.size(); ++i)
        ::InsertMenuA(menu, at + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
            ID_FILE_MRU_FILE1 + static_cast<UINT>(i), MenuText(i, m_recentFiles[i]).c_str());
    pCmdUI->m_bEnableChanged = TRUE;
}

void CWinApp::OnHelp()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
}

void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::EnableShellOpen()
{
    if (m_atomApp)
        return;
    m_atomApp = ::GlobalAddAtomA(m_pszExeName ? m_pszExeName : "");
    m_atomSystemTopic = ::GlobalAddAtomA("system");
}

void CWinApp::RegisterShellFileTypes(BOOL)
{
    const std::string program = QuotedProgram();
    for (CDocTemplate* docTemplate : m_templates) {
        CString ext, typeId, typeName;
        if (!docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty())
            continue;
        docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        const std::string id = static_cast<LPCSTR>(typeId);
        SetClassesValue(id, nullptr, static_cast<LPCSTR>(typeName));
        SetClassesValue(id + "\\DefaultIcon", nullptr, program + ",1");
        if (m_atomApp) {
            SetClassesValue(id + "\\shell\\open\\command", nullptr, program + " /dde");
            SetClassesValue(id + "\\shell\\open\\ddeexec", nullptr, "[open(\"%1\")]");
            SetClassesValue(id + "\\shell\\open\\ddeexec\\Application", nullptr, m_pszExeName ? m_pszExeName : "");
            SetClassesValue(id + "\\shell\\open\\ddeexec\\Topic", nullptr, "system");
        } else {
            SetClassesValue(id + "\\shell\\open\\command", nullptr, program + " \"%1\"");
        }
        // The extension is ours only when no other program owns it.
        if (docTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            std::string extension = static_cast<LPCSTR>(ext);
            extension = extension.substr(extension.find('.') == std::string::npos ? 0 : extension.find('.'));
            const std::string owner = ClassesValue(extension);
            if (owner.empty() || owner == id)
                SetClassesValue(extension, nullptr, id);
        }
    }
}
