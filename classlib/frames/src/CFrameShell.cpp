// The main frame as the program's DDE server for the shell: WM_DDE_INITIATE on the application's
// topic "system", WM_DDE_EXECUTE with [open("path")] commands, WM_DDE_TERMINATE.
#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>

#include <dde.h>

#include <string>

namespace {

// The paths of [open("...")] commands, in order.
std::vector<std::string> OpenCommands(const std::string& text)
{
    std::vector<std::string> paths;
    size_t at = 0;
    while ((at = text.find("[open(", at)) != std::string::npos) {
        at += 6;
        const size_t close = text.find(")]", at);
        if (close == std::string::npos)
            break;
        std::string argument = text.substr(at, close - at);
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
            argument = argument.substr(1, argument.size() - 2);
        paths.push_back(argument);
        at = close + 2;
    }
    return paths;
}

} // namespace

LRESULT CFrameWnd::OnDdeInitiate(WPARAM wParam, LPARAM lParam)
{
    CWinApp* app = AfxGetApp();
    const ATOM application = LOWORD(lParam);
    const ATOM topic = HIWORD(lParam);
    if (!app->m_atomApp || app->m_pMainWnd != this)
        return 0;
    if ((application && application != app->m_atomApp) || (topic && topic != app->m_atomSystemTopic))
        return 0;
    // The answer carries atoms of its own, which the client deletes.
    ::GlobalAddAtomA(app->m_pszExeName ? app->m_pszExeName : "");
    ::GlobalAddAtomA("system");
    ::SendMessageA(reinterpret_cast<HWND>(wParam), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
        MAKELPARAM(app->m_atomApp, app->m_atomSystemTopic));
    return 0;
}

LRESULT CFrameWnd::OnDdeExecute(WPARAM wParam, LPARAM lParam)
{
    UINT_PTR unused = 0;
    UINT_PTR commands = 0;
    ::UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, &commands);
    const auto memory = reinterpret_cast<HGLOBAL>(commands);
    std::string text;
    if (const auto* locked = static_cast<const char*>(::GlobalLock(memory))) {
        text.assign(locked, strnlen(locked, ::GlobalSize(memory)));
        ::GlobalUnlock(memory);
    }
    const std::vector<std::string> paths = OpenCommands(text);
    bool done = !paths.empty();
    for (const std::string& path : paths)
        done = AfxGetApp()->OpenDocumentFile(path.c_str()) != nullptr && done;
    // The client frees the commands after the acknowledgement.
    // The acknowledgement's status word: bit 15 is fAck.
    const WORD status = done ? 0x8000 : 0;
    ::PostMessageA(reinterpret_cast<HWND>(wParam), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
        ::ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, status, commands));
    return 0;
}

LRESULT CFrameWnd::OnDdeTerminate(WPARAM wParam, LPARAM)
{
    ::PostMessageA(reinterpret_cast<HWND>(wParam), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return 0;
}
