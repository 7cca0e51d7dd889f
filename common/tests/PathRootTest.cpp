// The root of a path, on the forms the layout, the wizard and the photo program meet.
#include <common/PathRoot.h>

#include <gtest/gtest.h>

TEST(PathRoot, FindsTheRootOfEachForm)
{
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"C:\\TEMP\\X", "C:\\"},
        {"\\\\SERVER\\SHARE\\DIR", "\\\\SERVER\\SHARE\\"},
        {"\\\\SERVER", "\\\\SERVER"},
        {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE"},
        {"C:", "C:"},
        {"", ""},
        {"D:/photos/a.pcd", "D:/"},
        // A doubled separator anywhere is read as a network path from there on.
        {"C:\\A\\\\B", "C:\\A\\\\B"},
        {"C:\\A\\\\B\\C\\D", "C:\\A\\\\B\\C\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathRootOf(c.path), c.root) << c.path;
        char buffer[261];
        EXPECT_EQ(GetPathRoot(c.path, buffer), 1);
        EXPECT_STREQ(buffer, c.root);
    }
}

TEST(PathRoot, LooksAtTheFirst260CharactersOnly)
{
    std::string longName(300, 'x');
    EXPECT_EQ(PathRootOf(longName).size(), 260u);
}
