// Date and time patterns from WIN.INI's [intl] texts, as CTime::Format reads them.
#include <common/IntlPatterns.h>

#include <gtest/gtest.h>

TEST(IntlPatterns, FieldsBecomeFormatFieldsAndOtherTextStaysText)
{
    const struct {
        const char* shortDate;
        const char* pattern;
    } dates[] = {
        {"dd.MM.yyyy", "%d.%m.%Y"},
        {"M/d/yy", "%m/%d/%y"},
        {"yyyy-MM-dd", "%Y-%m-%d"},
        {"d%m", "%d%%%m"}, // a '%' in WIN.INI stays text
        {"", ""},
    };
    for (const auto& d : dates)
        EXPECT_EQ(DatePatternFrom(d.shortDate), CString(d.pattern)) << d.shortDate;

    EXPECT_EQ(TimePatternFrom(":", 0, ""), CString("%H:%M:%S"));
    EXPECT_EQ(TimePatternFrom(":", 0, " Uhr"), CString("%H:%M:%S")); // the suffix only with the 24-hour flag
    EXPECT_EQ(TimePatternFrom("%", 1, " h%"), CString("%H%%%M%%%S h%%"));
}
