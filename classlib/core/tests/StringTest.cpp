// CString: editing, searching at character boundaries, formatting and loading from resources.
#include <windows.h>

#include <classlib/core.h>

#include <mbctype.h>

#include <gtest/gtest.h>

TEST(String, EditsClipCountsAtEitherEnd)
{
    const CString s("Burnwell");
    struct Case {
        CString got;
        const char* want;
    };
    const Case cases[] = {
        {s.Left(4), "Burn"},
        {s.Left(-1), ""},
        {s.Left(99), "Burnwell"},
        {s.Mid(4), "well"},
        {s.Mid(4, 2), "we"},
        {s.Mid(-3, 2), "Bu"},
        {s.Mid(20), ""},
        {s.Mid(6, 99), "ll"},
        {s.Right(4), "well"},
        {s.Right(99), "Burnwell"},
        {s.SpanIncluding("Bru"), "Bur"},
        {s.SpanExcluding("w"), "Burn"},
        {s + "!", "Burnwell!"},
        {"<" + s, "<Burnwell"},
        {s + '.', "Burnwell."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.want);

    CString t("  padded\t\n");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_STREQ(t, "padded");
    t.MakeUpper();
    EXPECT_STREQ(t, "PADDED");
    t.MakeReverse();
    EXPECT_STREQ(t, "DEDDAP");
    EXPECT_EQ(t.Replace("DD", "d"), 1);
    EXPECT_STREQ(t, "DEdAP");
    EXPECT_EQ(t.Remove('D'), 1);
    EXPECT_EQ(t.Insert(0, "x"), 5);
    EXPECT_EQ(t.Delete(1, 2), 3);
    EXPECT_STREQ(t, "xAP");
}

TEST(String, ComparesBytewiseOrWithoutCase)
{
    const CString a("Track");
    EXPECT_EQ(a.Compare("Track"), 0);
    EXPECT_LT(a.Compare("track"), 0);
    EXPECT_EQ(a.CompareNoCase("tRACK"), 0);
    EXPECT_LT(a.CompareNoCase("tracks"), 0);
    EXPECT_GT(a.CompareNoCase("TRA"), 0);
    EXPECT_TRUE(a == "Track");
    EXPECT_TRUE("Track" == a);
    EXPECT_TRUE(a != CString("track"));
    EXPECT_TRUE(CString("abc") < CString("abd"));
}

TEST(String, SearchesFindWholeCharacters)
{
    const CString path("C:\\dir\\file.txt");
    EXPECT_EQ(path.Find('\\'), 2);
    EXPECT_EQ(path.Find('\\', 3), 6);
    EXPECT_EQ(path.ReverseFind('\\'), 6);
    EXPECT_EQ(path.Find("file"), 7);
    EXPECT_EQ(path.Find("nothing"), -1);
    EXPECT_EQ(path.FindOneOf(".:"), 1);
    EXPECT_EQ(path.Find('x', 99), -1);
}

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
    EXPECT_EQ(name.FindOneOf("\x61"), 6);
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

TEST(String, FormatHasNoFixedLimit)
{
    CString s;
    s.Format("%s-%05d-%c", "disc", 42, 'x');
    EXPECT_STREQ(s, "disc-00042-x");
    const std::string longText(100000, 'q');
    s.Format("[%s]", longText.c_str());
    EXPECT_EQ(s.GetLength(), 100002);
    EXPECT_EQ(s[100001], ']');
    s.Format(102u, 3, "tracks");
    EXPECT_STREQ(s, "3 items in tracks");
}

TEST(String, BufferAccessKeepsAndEndsTheText)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    lstrcpyA(p, "volume");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "volume");
    EXPECT_EQ(s.GetLength(), 6);
    s.GetBufferSetLength(3);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "vo");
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
    AfxFormatString1(s, 101, "D:\\layout.dat");
    EXPECT_STREQ(s, "Cannot write D:\\layout.dat.");
}
