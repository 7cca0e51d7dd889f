// CTime: local fields, the DOS packed form and formatting.
#include <windows.h>

#include <classlib/core.h>

#include <gtest/gtest.h>

// Builds CTime values from local fields, packed DOS words, SYSTEMTIME and FILETIME, and checks
// them through the getters, Format and the raw count of seconds.
TEST(Time, LocalFieldsRoundTrip)
{
    const CTime t(1996, 7, 14, 13, 45, 30);
    EXPECT_EQ(t.GetYear(), 1996);
    EXPECT_EQ(t.GetMonth(), 7);
    EXPECT_EQ(t.GetDay(), 14);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 30);
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "1996-07-14 13:45:30");
    EXPECT_EQ((t + CTimeSpan(1, 2, 3, 4)).Format("%d %H:%M:%S"), CString("15 15:48:34"));
    EXPECT_TRUE(CTime(1996, 7, 14, 0, 0, 0) < t);
}

TEST(Time, FromDosPackedForm)
{
    // 1998-03-09 17:22:58: date (18 << 9) | (3 << 5) | 9, time (17 << 11) | (22 << 5) | 29.
    const WORD date = (18 << 9) | (3 << 5) | 9;
    // DOS time stores seconds in steps of two, so 29 stands for 58; the year in the date counts
    // from 1980, so 18 is 1998.
    const WORD time = (17 << 11) | (22 << 5) | 29;
    const CTime t(date, time);
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "1998-03-09 17:22:58");
}

TEST(Time, FromSystemAndFileTimes)
{
    SYSTEMTIME st = {};
    st.wYear = 2001;
    st.wMonth = 2;
    st.wDay = 3;
    st.wHour = 4;
    st.wMinute = 5;
    st.wSecond = 6;
    EXPECT_STREQ(CTime(st).Format("%Y%m%d%H%M%S"), "20010203040506");
    FILETIME ft = {};
    SystemTimeToFileTime(&st, &ft); // st taken as UTC here
    // A FILETIME is in UTC, so this count of seconds since 1970 is the same in every time zone.
    EXPECT_EQ(CTime(ft).GetTime(), 981173106);
    EXPECT_STREQ(CTime(st).Format(""), "");
    const std::string longFormat(500, 'x');
    // 500 literal characters and a four-digit year make 504.
    EXPECT_EQ(CTime(st).Format((longFormat + "%Y").c_str()).GetLength(), 504);
}
