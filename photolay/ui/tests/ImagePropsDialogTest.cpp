// The Image Properties dialog run modally over a layout, driven from another thread as a user
// would: a name taken by another image keeps the dialog open, a free one renames the image in the
// layout and in Burnwell, and the source label follows the kind of source.
#include "../../layout/tests/LayoutDoubles.h"
#include "ui/CImagePropsDlg.h"

#include <testkit/WindowDriver.h>

#include <gtest/gtest.h>

#include <thread>

TEST(ImagePropsDialog, ARefusedNameKeepsItOpenAndAFreeOneRenames)
{
    FakeBurnwell burnwell;
    RecordingLayoutHost host;
    CPcdLayout layout(burnwell, host);
    ASSERT_TRUE(layout.Connect());
    FakeSource source("DISC", {"IMG0001.PCD", "IMG0002.PCD"});
    layout.AddBatch(source, 1, 2, TRUE, nullptr);

    CImagePropsDlg dialog(nullptr, TRUE);
    dialog.m_pLayout = &layout;
    dialog.m_nImage = 1;
    dialog.m_strOriginal = CString(std::string(150, 'X').c_str()); // longer than any limit
    dialog.m_strBrief = "Picture 2";
    std::string label, nameAfterRefusal;
    bool refusedStayed = false;
    std::thread user([&] {
        HWND window = testkit::FindTopWindow(GetCurrentProcessId(), "Image Properties");
        if (!window)
            return;
        label = testkit::ControlText(window, 1036);
        testkit::SetControlText(window, 1021, "IMG0001");
        testkit::ClickButton(window, IDOK);
        // The refusal leaves the dialog up with the name typed.
        refusedStayed = testkit::WaitFor([&] { return host.texts.size() == 1; }) && IsWindow(window);
        nameAfterRefusal = testkit::ControlText(window, 1021);
        testkit::SetControlText(window, 1021, "harbour");
        testkit::ClickButton(window, IDOK);
    });
    const INT_PTR result = dialog.DoModal();
    user.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(label, "Source Disk:");
    EXPECT_TRUE(refusedStayed);
    EXPECT_EQ(nameAfterRefusal, "IMG0001");
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_NE(host.texts[0].Find("already a file named"), -1);
    EXPECT_EQ(dialog.m_strNewName, CString("HARBOUR.PCD"));
    EXPECT_EQ(layout.m_cat.Image(1)->m_strLayoutName, CString("HARBOUR.PCD"));
    EXPECT_EQ(burnwell.LayoutFolder(), (std::set<std::string> {"IMG0001.PCD", "HARBOUR.PCD"}));
}
