// CString: editing, comparing, searching and formatting.
#include <classlib/core.h>

#include <cstring>

#include <gtest/gtest.h>

// Checks CString by value: cutting and joining, editing in place, comparing, searching, formatting
// and direct access to the buffer. The editing steps run in sequence on one string, so each
// expected result builds on the step before.
TEST(String, EditsClipCountsAtEitherEnd)
{
    const CString s("Burnwell");
    struct Case {
        CString got;
        const char* want;
    };
    // A negative count gives an empty text, and a negative start counts as 0 without shortening
    // the count: Mid(-3, 2) is "Bu". Counts beyond the end stop there.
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
        {s + "!", "Burnwell!"},
        {"<" + s, "<Burnwell"},
        {s + '.', "Burnwell."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.want);

    CString t("padded\t\n");
    t.TrimRight();
    EXPECT_STREQ(t, "padded");
    t.MakeUpper();
    EXPECT_STREQ(t, "PADDED");
    EXPECT_EQ(t.Replace("DD", "d"), 1);
    EXPECT_STREQ(t, "PAdED");
    // "PAdED" loses its one 'D' and becomes "PAdE"; with "x" in front it has 5 characters, and
    // deleting 2 from index 1 leaves "xdE".
    EXPECT_EQ(t.Remove('D'), 1);
    EXPECT_EQ(t.Insert(0, "x"), 5);
    EXPECT_EQ(t.Delete(1, 2), 3);
    EXPECT_STREQ(t, "xdE");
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
    // The search starts just past the first match, yet the result still counts from the start of
    // the string.
    EXPECT_EQ(path.Find('\\', 3), 6);
    EXPECT_EQ(path.ReverseFind('\\'), 6);
    EXPECT_EQ(path.Find("file"), 7);
    EXPECT_EQ(path.Find("nothing"), -1);
    EXPECT_EQ(path.Find('x', 99), -1);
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
}

TEST(String, BufferAccessKeepsAndEndsTheText)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    // The six characters and their terminator fit in the ten asked for. ReleaseBuffer without a
    // length then measures the text by that terminator.
    std::strcpy(p, "volume");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "volume");
    EXPECT_EQ(s.GetLength(), 6);
    s.GetBufferSetLength(3);
    // An explicit length sets the end directly: "vol" becomes "vo".
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "vo");
}
