// CString under the Windows code pages and with the program's string table.
#include <windows.h>

#include <classlib/core.h>

#include <mbctype.h>

#include <gtest/gtest.h>

TEST(String, SearchesStepOverDoubleByteCharacters)
{
    // In code page 932 the character 0x95 0x5C ends in the byte of a backslash, and 0x83 0x61 in
    // that of the letter 'a': neither may be found as that byte.
    ASSERT_EQ(_setmbcp(932), 0);
    const CString name("C:\\\x95\x5C\\a\x83\x61");
    EXPECT_EQ(name.Find('\\'), 2);
    EXPECT_EQ(name.Find('\\', 3), 5);
    EXPECT_EQ(name.ReverseFind('\\'), 5);
    EXPECT_EQ(name.Find('a'), 6);
    EXPECT_EQ(name.Find("\x5C\\"), -1);
    EXPECT_GT(CString("\x83\x61").CompareNoCase("\x83\x41"), 0);
    CString upper(name);
    upper.MakeUpper();
    EXPECT_STREQ(upper, "C:\\\x95\x5C\\A\x83\x61");
    CString trimmed("\x95\x20");
    trimmed.TrimRight();
    EXPECT_EQ(trimmed.GetLength(), 2);
    ASSERT_EQ(_setmbcp(_MB_CP_SBCS), 0);
    EXPECT_EQ(name.ReverseFind('\\'), 5);
    EXPECT_EQ(name.Find('\\', 3), 4);
}

TEST(String, LoadsFromTheProgramsStringTable)
{
    CString s;
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_STREQ(s, "A string of the program");
    EXPECT_TRUE(s.LoadString(117));
    EXPECT_STREQ(s, "Seventeenth");
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(CString(MAKEINTRESOURCEA(100)), "A string of the program");
    s.Format(102u, 3, "tracks");
    EXPECT_STREQ(s, "3 items in tracks");
    AfxFormatString1(s, 101, "D:\\layout.dat");
    EXPECT_STREQ(s, "Cannot write D:\\layout.dat.");
}
