// A program on the library's own start: the application object's steps, a main window with the
// control classes, and colours and drawing of its own, for the tests to drive and to look at.
#include <windows.h>

#include <classlib/CWinApp.h>
#include <classlib/Controls.h>
#include <classlib/core.h>

#include <cstring>

#include "SampleIds.h"

namespace {

// Created on the heap by InitInstance and deleted by its own PostNcDestroy. The controls are
// members, so they live as long as the window object does.
class CMainWindow : public CWnd {
public:
    // A member because OnCtlColor hands out its handle, which must stay valid after that call
    // returns. Its colour matches the text background set there, so the label shows one even
    // surface.
    CBrush m_labelBrush {RGB(255, 255, 192)};
    CStatic m_label;
    CComboBox m_combo;
    CListBox m_list;
    CSliderCtrl m_slider;
    CProgressCtrl m_progress;
    CButton m_check;
    int m_idleUpdates = 0;

    int OnCreate(LPCREATESTRUCT)
    {
        const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        m_label.Create("Label on its own colour", WS_VISIBLE | SS_LEFT, CRect(10, 10, 250, 30), this, IDC_SAMPLE_LABEL);
        // For a drop-down list the height of 160 covers the opened list as well, not just the
        // closed field.
        m_combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 40, 250, 200), this, IDC_SAMPLE_COMBO);
        for (const char* speed : {"1x", "2x", "4x", "8x"})
            m_combo.AddString(speed);
        // The index counts from 0, so 2 selects "4x".
        m_combo.SetCurSel(2);
        m_list.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(10, 75, 250, 160), this, IDC_SAMPLE_LIST);
        for (const char* name : {"TRACK01.WAV", "TRACK02.WAV", "README.TXT"})
            m_list.AddString(name);
        m_slider.Create(WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS, CRect(10, 170, 250, 200), this, IDC_SAMPLE_SLIDER);
        // The range comes before the position, so that 3 is placed on the scale of 0 to 10.
        m_slider.SetRange(0, 10, TRUE);
        m_slider.SetPos(3);
        m_progress.Create(WS_VISIBLE | WS_BORDER, CRect(10, 210, 250, 230), this, IDC_SAMPLE_PROGRESS);
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(60);
        m_check.Create("&Verify after writing", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(10, 240, 250, 260),
            this, IDC_SAMPLE_CHECK);
        // Only the controls that show text get the font; the slider and the progress bar have none
        // to draw.
        for (CWnd* control : std::initializer_list<CWnd*> {&m_label, &m_combo, &m_list, &m_check})
            control->SetFont(font);
        return 0;
    }
    void OnPaint()
    {
        // Needed even if nothing were drawn: it marks the area as painted, without which WM_PAINT
        // would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(client);
        // A framed square with a diagonal, right of the controls.
        CPen pen(PS_SOLID, 3, RGB(0, 0, 160));
        CBrush fill(RGB(192, 224, 255));
        // Both selections are declared after the pen and the brush and so are destroyed before
        // them. Keep this order, as a GDI object must not be deleted while a device context still
        // has it selected.
        CSelection keepPen(dc, pen);
        CSelection keepBrush(dc, fill);
        dc.Rectangle(270, 10, 370, 110);
        dc.MoveTo(270, 10);
        dc.LineTo(370, 110);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(270, 120, CString("Drawn by CPaintDC"));
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // Other controls, such as the check box and the slider, ask with CTLCOLOR_STATIC too, so
        // the window is compared as well to colour the label alone.
        if (nCtlColor == CTLCOLOR_STATIC && pWnd == &m_label) {
            pDC->SetBkColor(RGB(255, 255, 192));
            pDC->SetTextColor(RGB(128, 0, 0));
            return m_labelBrush;
        }
        return nullptr;
    }
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++m_idleUpdates;
        return 0;
    }
    LRESULT OnAskIdleUpdates(WPARAM, LPARAM) { return m_idleUpdates; }
    // Ends the message loop with code 4, which ExitInstance adds to kQuitBase: 40 + 4 = 44.
    void OnDestroy() { ::PostQuitMessage(4); }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_MESSAGE(kAskIdleUpdates, OnAskIdleUpdates)
END_MESSAGE_MAP()

class CSampleApp : public CWinApp {
public:
    CSampleApp()
        : CWinApp("Sample")
    {
    }
    bool m_refused = false;
    BOOL InitInstance() override
    {
        // Matches anywhere in the command line. No window has been made at this point, and the
        // program ends with kRefusedCode.
        if (std::strstr(m_lpCmdLine, "/refuse")) {
            m_refused = true;
            return FALSE;
        }
        auto* window = new CMainWindow;
        // The command line becomes part of the title, where it can be read from outside the
        // program.
        const CString title = CString("Sample - ") + m_lpCmdLine;
        if (!window->CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, 40, 40, 400, 310, nullptr, nullptr)) {
            delete window;
            return FALSE;
        }
        m_pMainWnd = window;
        window->ShowWindow(m_nCmdShow);
        window->UpdateWindow();
        return TRUE;
    }
    // The code tells the test which way the program ended.
    int ExitInstance() override { return m_refused ? kRefusedCode : kQuitBase + CWinApp::ExitInstance(); }
};

// A global, so it is constructed before the library's start code runs and needs the application
// object.
CSampleApp theApp;

} // namespace
