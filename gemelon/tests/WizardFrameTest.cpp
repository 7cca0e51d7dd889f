// The wizard frame with four of the program's pages: buttons by page, Next and Back with a page's
// redirection, a page that refuses to show, the default button, and the layout, photographed.
#include "res/Ids.h"
#include "testkit/WindowDriver.h"
#include "ui/CGraphicCtrl.h"
#include "ui/CMarnyWizard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A page with its picture, as every page of the program has.
class PicturePage : public CWizardPage {
public:
    PicturePage(UINT id, UINT picture)
        : CWizardPage(id)
        , m_pictureId(picture)
    {
    }
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        // The control exists only once the dialog has been created, so the picture is attached
        // here and not in the constructor.
        m_picture.SubclassDlgItem(IDC_GRAPHIC, this);
        m_picture.LoadPicture(m_pictureId);
        m_picture.SetEdge(BDR_SUNKENOUTER, BF_RECT);
        return TRUE;
    }
    CGraphicCtrl m_picture;
    UINT m_pictureId;
};

class JumpingPage : public PicturePage {
public:
    using PicturePage::PicturePage;
    // Sends the wizard to the fourth page added, past the refusing one; TRUE lets the move happen.
    BOOL OnWizardNext(CMarnyWizard*, int* index) override
    {
        *index = 3;
        return TRUE;
    }
};

class RefusingPage : public PicturePage {
public:
    using PicturePage::PicturePage;
    // While refusing, the base class is not called, so nothing of the page's activation takes
    // place.
    BOOL OnSetActive() override { return refuse ? FALSE : PicturePage::OnSetActive(); }
    bool refuse = false;
};

#define ADD_FAILURE_IF(cond, text)                                                                                     \
    if (cond)                                                                                                          \
    ADD_FAILURE() << (text)

// DoModal holds the test's thread until the wizard closes, so the test is cut into steps that a
// timer runs from inside the modal loop.
struct Driver {
    CMarnyWizard* wizard = nullptr;
    std::vector<std::function<bool()>> steps; // each true when done
    size_t next = 0;
    int ticks = 0;
};
// Global because a timer callback is given no pointer of the caller's.
Driver g_driver;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    Driver& d = g_driver;
    // The ticks are counted over the whole run and not per step: 200 of them at 50 ms give all
    // steps together about 10 seconds.
    if (d.next >= d.steps.size() || ++d.ticks > 200) {
        ADD_FAILURE_IF(d.next < d.steps.size(), "step " + std::to_string(d.next) + " never came about");
        ::PostMessageA(d.wizard->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        // Marks the steps as used up, so a further tick before the window closes does not report
        // the failure again.
        d.next = d.steps.size();
        return;
    }
    // A step that returns false is run again at the next tick. Steps therefore wait first and
    // check or press afterwards, so that part happens once.
    if (d.steps[d.next]())
        ++d.next;
}

bool Visible(HWND frame, int id)
{
    HWND w = ::GetDlgItem(frame, id);
    return w && ::IsWindowVisible(w);
}
bool Enabled(HWND frame, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(frame, id)) != FALSE;
}
// Posted, not sent: the step returns before the wizard acts, and the following step has to wait
// for the new page.
void Press(HWND frame, int id)
{
    ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(frame, id)));
}
CRect RectOf(HWND frame, int id)
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(frame, id), r);
    return r;
}

TEST(WizardFrame, PagesButtonsAndTheDefaultButtonFollowTheWizard)
{
    CMarnyWizard wizard(IDS_CAPTION);
    PicturePage first(IDD_FIRST, IDB_PAGE_SOURCE);
    JumpingPage source(IDD_SELECT_SOURCE, IDB_PAGE_SOURCE);
    RefusingPage image(IDD_IMAGE_FILE, IDB_PAGE_SOURCE);
    PicturePage final(IDD_FINAL, IDB_PAGE_RECORD);
    // The order of these calls gives the pages their indexes, 0 to 3. The first page is given Back
    // and the last Next, yet both buttons are expected disabled there: the wizard decides that by
    // position.
    wizard.AddPage(&first, kWizBack | kWizNext | kWizCancel);
    wizard.AddPage(&source, kWizBack | kWizNext | kWizCancel);
    wizard.AddPage(&image, kWizBack | kWizNext | kWizFinish | kWizCancel);
    wizard.AddPage(&final, kWizBack | kWizNext | kWizFinish | kWizCancel);
    const std::string shots = testkit::TestFolder() + "\\gemelon-dialogs";
    CreateDirectoryA(shots.c_str(), nullptr);

    g_driver = Driver();
    g_driver.wizard = &wizard;
    // Ticks can come before the frame has a window, hence the test of the handle.
    auto at = [&](int index) { return wizard.m_hWnd && wizard.GetActiveIndex() == index; };
    auto& steps = g_driver.steps;
    steps.push_back([&] {
        if (!at(0) || !::IsWindowVisible(wizard.m_hWnd))
            return false;
        const HWND f = wizard.m_hWnd;
        EXPECT_FALSE(Enabled(f, IDC_WIZ_BACK));
        EXPECT_TRUE(Enabled(f, IDC_WIZ_NEXT));
        EXPECT_FALSE(Visible(f, IDC_WIZ_FINISH));
        EXPECT_TRUE(Visible(f, IDCANCEL));
        EXPECT_EQ(testkit::WindowText(::GetDlgItem(f, IDC_WIZ_NEXT)), "&Next >");
        // The reply holds the button's id in its low word and DC_HASDEFID in its high word.
        EXPECT_EQ(::SendMessageA(f, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_WIZ_NEXT, DC_HASDEFID));
        // Back and Next touch; the page sits above the row.
        EXPECT_EQ(RectOf(f, IDC_WIZ_BACK).right, RectOf(f, IDC_WIZ_NEXT).left);
        CRect page;
        ::GetWindowRect(first.m_hWnd, page);
        EXPECT_LT(page.bottom, RectOf(f, IDC_WIZ_NEXT).top);
        return true;
    });
    // A step of its own, so the picture is taken a tick after the frame became visible.
    steps.push_back([&] {
        EXPECT_TRUE(testkit::Screenshot(shots + "\\wizard-0.png"));
        Press(wizard.m_hWnd, IDC_WIZ_NEXT);
        return true;
    });
    steps.push_back([&] {
        if (!at(1))
            return false;
        EXPECT_TRUE(Enabled(wizard.m_hWnd, IDC_WIZ_BACK));
        Press(wizard.m_hWnd, IDC_WIZ_NEXT);
        return true;
    });
    // Next on page 1 leads straight to 3, as JumpingPage asks.
    steps.push_back([&] {
        if (!at(3))
            return false;
        const HWND f = wizard.m_hWnd;
        EXPECT_FALSE(Enabled(f, IDC_WIZ_NEXT)) << "the last page";
        EXPECT_TRUE(Visible(f, IDC_WIZ_FINISH));
        EXPECT_EQ(::SendMessageA(f, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_WIZ_FINISH, DC_HASDEFID));
        return true;
    });
    steps.push_back([&] {
        EXPECT_TRUE(testkit::Screenshot(shots + "\\wizard-3.png"));
        image.refuse = true;
        Press(wizard.m_hWnd, IDC_WIZ_BACK);
        return true;
    });
    // The index is 3 before the press as well, so this relies on Back being handled first: posted
    // messages are taken from the queue ahead of timer messages. A wizard that ignored the refusal
    // would be on page 2, and the step would run into the tick limit.
    steps.push_back([&] {
        // The refused page leaves the last one shown.
        if (!at(3) || !::IsWindowVisible(final.m_hWnd))
            return false;
        image.refuse = false;
        Press(wizard.m_hWnd, IDC_WIZ_BACK);
        return true;
    });
    // Page 2 was jumped over on the way forward, so Back goes by index and not by the pages
    // visited.
    steps.push_back([&] {
        if (!at(2))
            return false;
        EXPECT_TRUE(::IsWindowVisible(image.m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(final.m_hWnd));
        // Next was disabled on the last page and has to come back here.
        EXPECT_TRUE(Enabled(wizard.m_hWnd, IDC_WIZ_NEXT));
        Press(wizard.m_hWnd, IDC_WIZ_BACK);
        return true;
    });
    steps.push_back([&] {
        if (!at(1))
            return false;
        Press(wizard.m_hWnd, IDC_WIZ_BACK);
        return true;
    });
    steps.push_back([&] {
        if (!at(0))
            return false;
        EXPECT_FALSE(Enabled(wizard.m_hWnd, IDC_WIZ_BACK));
        Press(wizard.m_hWnd, IDCANCEL);
        return true;
    });
    // With no window given, the id passed in is ignored and the returned one is needed to stop the
    // timer. The callback is reached through the message loop of DoModal.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, timer);
    // Falls short if the wizard closes before the last step has run.
    EXPECT_EQ(g_driver.next, g_driver.steps.size());
}

} // namespace
