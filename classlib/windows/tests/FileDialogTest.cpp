// The system's file dialog on an object of the library: a child template with a hook of the caller's
// own in front of the library's, a name refused by OnFileNameOK, and the chosen path afterwards.
#include <windows.h>

#include <classlib/CFileDialog.h>
#include <classlib/core.h>

#include <gtest/gtest.h>
#include <testkit/TempDir.h>
#include <testkit/WindowDriver.h>

#include <atomic>
#include <thread>

#include "TestIds.h"

namespace {

// Operates the system's file dialogs from a second thread, because DoModal blocks the thread that
// opened them. That thread finds the dialog by its title, fills in the name and presses the
// buttons. CWaveDialog adds a child template and CallerHook, and counts the calls that reach its
// overrides. The test joins the second thread before it compares the results.
std::atomic<int> g_previewClicks {0};

UINT_PTR CALLBACK CallerHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_PREVIEW && HIWORD(wParam) == BN_CLICKED)
        ++g_previewClicks;
    // Everything is passed on, the counted click included. This hook takes the place of the
    // library's in the dialog's settings, so the library sees only the messages handed over here.
    return AfxCommDlgProc(hWnd, message, wParam, lParam);
}

class CWaveDialog : public CFileDialog {
public:
    CWaveDialog()
        : CFileDialog(TRUE, "wav", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE,
            "WAVE Files (*.wav)|*.wav|All Files (*.*)|*.*||")
    {
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_OPEN_CHILD);
        m_ofn.lpfnHook = &CallerHook;
        // The second thread searches for exactly this title, so the two texts must stay the same.
        m_ofn.lpstrTitle = "Open Sound";
    }
    int inits = 0, namesAsked = 0, oks = 0;
    std::string infoText;
    BOOL OnInitDialog() override
    {
        ++inits;
        ::SetDlgItemTextA(m_hWndHook, IDC_INFO, "Sampling Rate: 44,100");
        return CFileDialog::OnInitDialog();
    }
    // A nonzero answer refuses the name. The first call compares 1 == 1 and keeps the dialog open,
    // the second compares 2 == 1 and lets it close.
    BOOL OnFileNameOK() override
    {
        // The first name is refused, so the dialog must stay.
        return ++namesAsked == 1;
    }
    // Runs for the refused attempt as well as the accepted one, so the test expects two calls.
    void OnOK() override
    {
        ++oks;
        CFileDialog::OnOK();
    }
};

TEST(FileDialog, ChildTemplateHookAndRefusedNameThenThePathChosen)
{
    testkit::TempDir dir;
    const std::string wave = dir.Write("song.wav", "RIFF");
    CWaveDialog dialog;
    std::atomic<bool> driven {false};
    // Has to start before DoModal, which does not return until this thread has closed the dialog.
    std::thread user([&] {
        const HWND box = testkit::FindTopWindow(GetCurrentProcessId(), "Open Sound");
        if (!box)
            return;
        const HWND child = testkit::FindControl(box, IDC_PREVIEW);
        if (!child)
            return;
        testkit::WaitFor([&] { return ::IsWindowVisible(box) && ::IsWindowVisible(child); });
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::Screenshot(testkit::TestFolder() + "\\classlib_file_dialog.png");
        ::SendMessageA(
            ::GetParent(child), WM_COMMAND, MAKEWPARAM(IDC_PREVIEW, BN_CLICKED), reinterpret_cast<LPARAM>(child));
        // The name box is an edit (edt1) or a combo box (cmb13), by system.
        HWND name = testkit::FindControl(box, 1148);
        if (!name)
            name = testkit::FindControl(box, 1152);
        // The same path is entered twice: the first OK is refused and the second accepted.
        // SendMessage returns only after the dialog's thread has handled the command, so the check
        // after the first attempt sees the outcome of the refusal.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wave.c_str()));
            ::SendMessageA(
                box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
            if (attempt == 0)
                driven = ::IsWindow(box) != FALSE;
        }
    });
    const INT_PTR result = dialog.DoModal();
    user.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(driven.load()) << "a refused name keeps the dialog open";
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.namesAsked, 2);
    EXPECT_EQ(dialog.oks, 2);
    EXPECT_EQ(g_previewClicks.load(), 1);
    // Compared without regard to case, since Windows file names do not depend on it and the dialog
    // may spell the path differently.
    EXPECT_STRCASEEQ(dialog.GetPathName(), wave.c_str());
    EXPECT_STREQ(dialog.GetFileName(), "song.wav");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(FileDialog, CancelGivesNoName)
{
    CFileDialog dialog(FALSE, "wav", "untitled.wav", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "WAVE|*.wav||");
    dialog.m_ofn.lpstrTitle = "Save Sound";
    std::thread user([&] {
        if (const HWND box = testkit::FindTopWindow(GetCurrentProcessId(), "Save Sound"))
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(box, IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    user.join();
    // A dialog that fails to open gives no name either. Zero here shows that the user cancelled
    // and that no error occurred.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

} // namespace
