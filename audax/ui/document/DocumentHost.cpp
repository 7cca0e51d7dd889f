#include "document/DocumentHost.h"

#include "WaveFileDialog.h"
#include "res/AudaxIds.h"

#include <classlib/CWinApp.h>

IWaveDocHost* GetDocHost()
{
    return dynamic_cast<IWaveDocHost*>(AfxGetApp());
}

namespace {
template<class Dialog> bool Ask(BOOL open, CString* path, IWaveDocHost& host, LPCSTR filter, LPCSTR defExt)
{
    Dialog dialog(open, AfxGetApp()->m_pMainWnd, filter, defExt, host.GetTransport(), host.GetSettings());
    if (dialog.DoModal() != IDOK) {
        // Cancel and a failed dialog end the command alike.
        ::CommDlgExtendedError();
        return false;
    }
    *path = dialog.GetPathName();
    return !path->IsEmpty();
}
} // namespace

bool PromptWavePath(BOOL open, CString* path)
{
    IWaveDocHost* host = GetDocHost();
    if (!host)
        return false;
    CString filter, defExt;
    filter.LoadString(IDS_FILE_FILTER);
    defExt.LoadString(IDS_DEFAULT_EXTENSION);
    path->Empty();
    // The Explorer style from the system's major version 4 on.
    if (LOBYTE(LOWORD(::GetVersion())) >= 4)
        return Ask<CWaveFileDialog>(open, path, *host, filter, defExt);
    return Ask<CWaveFileDialogNT>(open, path, *host, filter, defExt);
}
