// The resource chain: strings of the program first, then of every library that joined.
#include <windows.h>

#include <classlib/core.h>

#include "Shapes.h"

#include <gtest/gtest.h>

TEST(ResourceChain, LibrariesJoinAndLeave)
{
    CString s;
    EXPECT_FALSE(s.LoadString(200));
    {
        ShapesLibrary shapes;
        ASSERT_TRUE(shapes.Loaded());
        EXPECT_TRUE(s.LoadString(200));
        EXPECT_STREQ(s, "A string of the shapes library");
        EXPECT_TRUE(s.LoadString(100)); // the program's own still comes first
        EXPECT_STREQ(s, "A string of the program");
        AfxFormatString1(s, 201, "a");
        EXPECT_STREQ(s, "Shapes: a and %2");
    }
    EXPECT_FALSE(s.LoadString(200));
}
