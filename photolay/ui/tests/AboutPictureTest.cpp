// The About box's picture in its control of dialog 100: fitted with its proportions, resampled once
// to the fitted size, centred inside a sunken frame.
#include "ui/CAboutPicture.h"

#include <classlib/CDialog.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

TEST(AboutPicture, FitsCentresAndFramesThePicture)
{
    // Wider than the space: the width fills; taller: the height fills.
    EXPECT_EQ(CAboutPicture::FitPicture(200, 100, 104, 204), CRect(2, 77, 102, 127));
    EXPECT_EQ(CAboutPicture::FitPicture(100, 200, 204, 104), CRect(77, 2, 127, 102));
    EXPECT_EQ(CAboutPicture::FitPicture(0, 0, 100, 100), CRect(0, 0, 0, 0));

    CDialog about(100);
    ASSERT_TRUE(about.Create(100));
    CAboutPicture picture;
    ASSERT_TRUE(picture.SubclassDlgItem(1119, &about));
    about.ShowWindow(SW_SHOW);
    auto* red = new CDib(300, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            BYTE* p = red->m_pBits + y * 900 + x * 3;
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
        }
    picture.SetPicture(red);
    CRect client;
    picture.GetClientRect(&client);
    const CRect place = CAboutPicture::FitPicture(300, 100, client.Width(), client.Height());
    ASSERT_NE(picture.m_pDib, nullptr);
    EXPECT_EQ(picture.m_pDib->Width(), place.Width()); // resampled once to the fitted size
    EXPECT_EQ(picture.m_pDib->Height(), place.Height());
    HDC dc = GetDC(picture.m_hWnd);
    EXPECT_EQ(GetPixel(dc, place.CenterPoint().x, place.CenterPoint().y), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, place.left - 1, place.CenterPoint().y), RGB(0, 0, 0)); // the frame's dark line
    EXPECT_NE(GetPixel(dc, place.CenterPoint().x, place.top - 4), RGB(255, 0, 0)); // background above
    ReleaseDC(picture.m_hWnd, dc);
    // Kept beside the dialogs' screenshots for a person to look at, once everything has painted.
    about.UpdateWindow();
    for (int i = 0; i < 10; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    RECT window;
    GetWindowRect(about.m_hWnd, &window);
    const std::string folder = testkit::TestFolder() + "\\photolay-dialogs";
    CreateDirectoryA(folder.c_str(), nullptr);
    const auto shot = testkit::RunJudge("import -window root -crop " + std::to_string(window.right - window.left) + "x"
        + std::to_string(window.bottom - window.top) + "+" + std::to_string(window.left) + "+"
        + std::to_string(window.top) + " +repage " + testkit::Quote(testkit::HostPath(folder + "\\about-picture.png")));
    EXPECT_EQ(shot.exitCode, 0) << shot.output;
    picture.UnsubclassWindow();
    about.DestroyWindow();
}
