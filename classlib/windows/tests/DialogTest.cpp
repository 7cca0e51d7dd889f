// Dialogs: data exchange and its refusals, the modal loop (keys, ends from nested handlers, worker
// threads), modeless dialogs, and windows left behind by many runs.
#include <windows.h>

#include <classlib/CDialog.h>
#include <classlib/DataExchange.h>
#include <classlib/core.h>

#include "TestIds.h"

#include <gtest/gtest.h>
#include <testkit/WindowDriver.h>

#include <functional>
#include <thread>

namespace {

// Takes a dialog through its modal and modeless life with a script in place of the user.
// OnInitDialog posts this message, the modal loop delivers it, and OnRunScript calls the test's
// function, which types, clicks and ends the dialog. A script has to bring about the end itself,
// or DoModal does not return. What the controls show is copied into the test's locals during the
// script, since the window is gone afterwards, while the exchanged members are checked after
// DoModal.
constexpr UINT kRunScript = WM_APP + 10;

// The test form: members exchanged with its controls, and a script that runs inside the modal loop
// once the dialog is up.
class CFormDialog : public CDialog {
public:
    // EndDialog has been called, though the window may still be up.
    bool IsEnded() const { return !m_bContinueModal; }
    explicit CFormDialog(std::function<void(CFormDialog&)> script = {}, CWnd* parent = nullptr)
        : CDialog(IDD_FORM, parent)
        , m_script(std::move(script))
    {
    }

    int m_count = 12;
    CString m_label = "DISC";
    int m_verify = 1;
    int m_mode = 1;
    int m_labelChanges = 0;
    int m_actions = 0;
    // Points to a flag of the test that the destructor sets, so the test can see the deletion
    // without touching the object. The flag must outlive the dialog.
    bool* m_deleted = nullptr;
    // Set this only on a dialog made with new, because PostNcDestroy then deletes the object.
    bool m_deleteWhenGone = false;

    ~CFormDialog() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    // Each DDV check directly follows the DDX call for the same control, so that a refusal
    // concerns the right one. A refusal ends the exchange there, and controls listed further down
    // do not reach their members.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 99);
        DDX_Text(pDX, IDC_LABEL, m_label);
        DDV_MaxChars(pDX, m_label, 11);
        DDX_Check(pDX, IDC_VERIFY, m_verify);
        // The member is the zero-based position in the radio group that starts at IDC_MODE1, so 1
        // stands for IDC_MODE2.
        DDX_Radio(pDX, IDC_MODE1, m_mode);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posted rather than sent, so the script waits for the message loop. Sent, it would run
        // while the dialog was still being initialised.
        if (m_script)
            PostMessage(kRunScript);
        return TRUE;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    // Setting text from code clears the edit's modified flag, so the flag is set again to make the
    // text count as typed. The edit's length limit binds only the keyboard, which lets a test put
    // in a text that is too long.
    void Type(int id, const char* text)
    {
        ::SetWindowTextA(Item(id), text), ::SendMessageA(Item(id), EM_SETMODIFY, 1, 0);
    }
    // BM_CLICK notifies the parent before it returns, so the effects of the handler are visible on
    // the next line.
    void Press(int id) { ::SendMessageA(Item(id), BM_CLICK, 0, 0); }

protected:
    LRESULT OnRunScript(WPARAM, LPARAM)
    {
        m_script(*this);
        return 0;
    }
    void OnLabelChange() { ++m_labelChanges; }
    void OnAction() { ++m_actions; }
    // Runs after the window is gone. Nothing may use the object once this returns with
    // m_deleteWhenGone set.
    void PostNcDestroy() override
    {
        if (m_deleteWhenGone)
            delete this;
    }

private:
    std::function<void(CFormDialog&)> m_script;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDialog, CDialog)
ON_MESSAGE(kRunScript, OnRunScript)
ON_EN_CHANGE(IDC_LABEL, OnLabelChange)
ON_BN_CLICKED(IDC_ACTION, OnAction)
END_MESSAGE_MAP()

std::string Text(HWND hWnd)
{
    return testkit::WindowText(hWnd);
}

TEST(Dialog, ExchangesMembersWithControlsBothWays)
{
    std::string shownCount, shownLabel;
    LRESULT shownVerify = -1, shownMode2 = -1;
    int changesAfterInit = -1;
    auto* dlg = new CFormDialog([&](CFormDialog& d) {
        shownCount = Text(d.Item(IDC_COUNT));
        shownLabel = Text(d.Item(IDC_LABEL));
        shownVerify = ::SendMessageA(d.Item(IDC_VERIFY), BM_GETCHECK, 0, 0);
        shownMode2 = ::SendMessageA(d.Item(IDC_MODE2), BM_GETCHECK, 0, 0);
        changesAfterInit = d.m_labelChanges;
        // The blanks around the number check that the exchange ignores them and still yields 34.
        d.Type(IDC_COUNT, " 34 ");
        d.Type(IDC_LABEL, "NEW LABEL");
        d.Press(IDC_VERIFY);
        d.Press(IDC_MODE1);
        d.Press(IDOK);
    });
    EXPECT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(shownCount, "12");
    EXPECT_EQ(shownLabel, "DISC");
    EXPECT_EQ(shownVerify, BST_CHECKED);
    EXPECT_EQ(shownMode2, BST_CHECKED);
    EXPECT_EQ(changesAfterInit, 0) << "filling the controls must not reach EN_CHANGE handlers";
    EXPECT_GE(dlg->m_labelChanges, 1) << "the user's typing does";
    EXPECT_EQ(dlg->m_count, 34);
    EXPECT_STREQ(dlg->m_label, "NEW LABEL");
    EXPECT_EQ(dlg->m_verify, 0);
    EXPECT_EQ(dlg->m_mode, 0);
    EXPECT_EQ(dlg->m_hWnd, nullptr);
    delete dlg;
}

TEST(Dialog, RefusedValuesAreShownAndKeepTheDialogOpen)
{
    struct Case {
        const char* count;
        const char* label;
        const char* message;
    };
    // 99999999999 is beyond the int maximum of 2147483647, so it is refused as no integer rather
    // than as out of range. "TWELVE CHARS" has 12 characters, one more than allowed.
    const Case cases[] = {
        {"abc", "OK", "Please enter an integer."},
        {"99999999999", "OK", "Please enter an integer."},
        {"-5", "OK", "Please enter a number between 0 and 99."},
        {"5", "TWELVE CHARS", "Enter no more than 11 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.label);
        // The message box opens inside Press(IDOK) and blocks it, so whatever answers it has to be
        // in place before DoModal.
        testkit::MessageBoxAnswerer answerer(IDOK);
        bool stillOpen = false;
        CFormDialog dlg([&](CFormDialog& d) {
            d.Type(IDC_COUNT, c.count);
            d.Type(IDC_LABEL, c.label);
            d.Press(IDOK);
            stillOpen = !d.IsEnded();
            // The refused OK leaves the loop running, so the script needs Cancel to end it.
            d.Press(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(stillOpen);
        const auto seen = answerer.Seen();
        // One box for each case: the exchange stops at the first refusal, and Cancel adds none.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.message);
        EXPECT_EQ(dlg.m_verify, 1) << "members after the refused control stay as they were";
    }
}

TEST(Dialog, ALongerValueThatWasNotTypedPasses)
{
    testkit::MessageBoxAnswerer answerer(IDOK);
    CFormDialog dlg([](CFormDialog& d) {
        EXPECT_EQ(::SendMessageA(d.Item(IDC_LABEL), EM_GETLIMITTEXT, 0, 0), 11);
        d.Press(IDOK);
    });
    // Sixteen characters against a limit of 11. The script does not mark the edit as modified, so
    // OK accepts the value unchanged.
    dlg.m_label = "SIXTEEN_CHARS_16";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_label, "SIXTEEN_CHARS_16");
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST(Dialog, EnterAndEscapeEndItAsTheUserExpects)
{
    struct Case {
        WPARAM key;
        INT_PTR result;
    };
    for (const Case& c : {Case {VK_RETURN, IDOK}, Case {VK_ESCAPE, IDCANCEL}}) {
        // The keys are posted so that they pass through the modal loop, which turns Enter and
        // Escape into commands. Sent straight to the edit, they would bypass it.
        CFormDialog dlg([&](CFormDialog& d) {
            ::SetFocus(d.Item(IDC_LABEL));
            ::PostMessageA(d.Item(IDC_LABEL), WM_KEYDOWN, c.key, 1);
            ::PostMessageA(d.Item(IDC_LABEL), WM_KEYUP, c.key, 0xC0000001);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST(Dialog, EndedFromANestedHandler)
{
    INT_PTR inner = 0;
    bool outerEndedWhileInnerRan = false;
    CFormDialog outer([&](CFormDialog& o) {
        CFormDialog nested(
            [&](CFormDialog& n) {
                // The outer dialog is ended first, while the inner loop still runs on top of it.
                // Its window stays until the script returns, and each DoModal still gets its own
                // result, 42 and 7.
                o.EndDialog(42);
                n.EndDialog(7);
                // Ended, but still whole: the handler may go on using its dialog.
                n.SetDlgItemText(IDC_LABEL, "STILL HERE");
                outerEndedWhileInnerRan = o.IsEnded() && ::IsWindow(o.m_hWnd);
            },
            &o);
        inner = nested.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), 42);
    EXPECT_EQ(inner, 7);
    EXPECT_TRUE(outerEndedWhileInnerRan);
}

TEST(Dialog, RunsModalOnAWorkerThread)
{
    INT_PTR result = 0;
    int count = 0;
    // A window belongs to the thread that made it, so the dialog is built, run and read on the
    // worker. The join puts the reads of result and count after the writes.
    std::thread worker([&] {
        CFormDialog dlg([](CFormDialog& d) {
            d.Type(IDC_COUNT, "7");
            d.Press(IDOK);
        });
        result = dlg.DoModal();
        count = dlg.m_count;
    });
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(count, 7);
}

TEST(Dialog, ModelessDeletesItselfWhenItsWindowGoes)
{
    bool deleted = false;
    auto* dlg = new CFormDialog;
    dlg->m_deleted = &deleted;
    dlg->m_deleteWhenGone = true;
    ASSERT_TRUE(dlg->Create(IDD_FORM));
    // The handle is copied because dlg is deleted during DestroyWindow and must not be used after
    // it.
    const HWND hWnd = dlg->m_hWnd;
    EXPECT_EQ(Text(::GetDlgItem(hWnd, IDC_COUNT)), "12");
    dlg->Press(IDC_ACTION);
    EXPECT_EQ(dlg->m_actions, 1);
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(deleted);
}

TEST(Dialog, ManyRunsLeaveNoWindowsBehind)
{
    const int before = testkit::ThreadWindowCount();
    for (int i = 0; i < 200; ++i) {
        // Odd runs end with OK and even ones with Cancel, so both ways out are taken 100 times.
        CFormDialog dlg([i](CFormDialog& d) { d.Press(i % 2 ? IDOK : IDCANCEL); });
        ASSERT_NE(dlg.DoModal(), -1);
    }
    EXPECT_EQ(testkit::ThreadWindowCount(), before);
}

} // namespace
