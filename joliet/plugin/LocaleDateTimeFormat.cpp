/*
 * Turns the date and time settings of WIN.INI's [intl] section into CTime formats, and reads dates
 * and times back from text. Parsing looks at numbers only: ReadNumbers takes three from the text,
 * and for a date FieldOrder tells which is day, month or year. Both parsers store into value only
 * after every check has passed, and need a valid value on entry, because they keep the half they
 * do not parse.
 */
#include "plugin/LocaleDateTimeFormat.h"

#include <common/IntlPatterns.h>

#include <windows.h>

#include <cctype>
#include <string>

namespace {

std::string Intl(const char* key, const char* fallback)
{
    char buffer[128] = {};
    GetProfileStringA("intl", key, fallback, buffer, sizeof buffer);
    return buffer;
}

std::string Lower(std::string s)
{
    if (!s.empty())
        CharLowerBuffA(s.data(), DWORD(s.size()));
    return s;
}

// Reads up to three numbers, each after the characters before it (double-byte characters skipped whole).
void ReadNumbers(const CString& text, int out[3])
{
    const std::string& s = text.Str();
    size_t at = 0;
    for (int n = 0; n < 3; ++n) {
        while (at < s.size() && !std::isdigit(static_cast<unsigned char>(s[at])))
            at += IsDBCSLeadByte(BYTE(s[at])) && at + 1 < s.size() ? 2 : 1;
        // The limit stops a number after six digits, so int cannot overflow; digits left over
        // begin the next number. A number missing from the text reads as 0.
        int value = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && value < 100000)
            value = value * 10 + (s[at++] - '0');
        out[n] = value;
    }
}

bool Valid(const CTime& t)
{
    return t.GetTime() > 0;
}

} // namespace

LocaleDateTimeFormat::LocaleDateTimeFormat()
{
    m_dateFormat = DatePatternFrom(CString(std::string_view(Intl("sShortDate", "m/d/yy"))));
    m_timeFormat = TimePatternFrom(CString(std::string_view(Intl("sTime", ":"))), GetProfileIntA("intl", "iTime", 0),
        CString(std::string_view(Intl("s2359", ""))));
}

CString LocaleDateTimeFormat::FormatDate(const CTime& t) const
{
    // ParseDate puts two-digit years into the 1900s, so only later years need the long form.
    if (t.GetYear() < 2000)
        return t.Format(m_dateFormat);
    std::string format = m_dateFormat.Str();
    for (size_t at = format.find("%y"); at != std::string::npos; at = format.find("%y", at + 2)) {
        // A doubled "%" before it makes it literal text.
        size_t percents = 0;
        for (size_t k = at; k > 0 && format[k - 1] == '%'; --k)
            ++percents;
        // An even count leaves this "%" to start a field: "%%%y" is a literal "%" and a year,
        // while "%%y" is the text "%y".
        if (percents % 2 == 0)
            format[at + 1] = 'Y';
    }
    return t.Format(format.c_str());
}

CString LocaleDateTimeFormat::FieldOrder()
{
    const std::string date = Lower(Intl("sShortDate", "mm/dd/yyyy"));
    std::string order;
    for (size_t i = 0; i < date.size() && order.size() < 3;) {
        const char c = date[i];
        if (c == 'd' || c == 'm' || c == 'y') {
            order += c;
            // A run of one letter is one field, so "dd/mm/yyyy" gives "dmy".
            while (i < date.size() && date[i] == c)
                ++i;
        } else {
            i += IsDBCSLeadByte(BYTE(c)) && i + 1 < date.size() ? 2 : 1;
        }
    }
    return CString(std::string_view(order));
}

BOOL LocaleDateTimeFormat::ParseDate(const CString& text, CTime& value)
{
    if (text.IsEmpty())
        return FALSE;
    const CString order = FieldOrder();
    int numbers[3];
    ReadNumbers(text, numbers);
    int day = 0, month = 0, year = 0;
    // A field absent from the order stays 0, and the checks below then reject the date.
    for (int i = 0; i < 3 && i < order.GetLength(); ++i) {
        const char f = order[i];
        (f == 'd' ? day : f == 'm' ? month : year) = numbers[i];
    }
    // 95 becomes 1995, while 24 becomes 1924 and is rejected below.
    if (year < 100)
        year += 1900;
    if (day == 0 || month == 0 || month > 12)
        return FALSE;
    // Years counted from 1900 are accepted too: 124 becomes 2024.
    if (year >= 80 && year <= 199)
        year += 1900;
    if (year < 1980 || year > 2099)
        return FALSE;
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Division by 4 is enough for leap years here: 2000 is one, and 1900 and 2100 are out of
    // range.
    if (day > days[month - 1] && !(month == 2 && day == 29 && year % 4 == 0))
        return FALSE;
    const CTime t(year, month, day, value.GetHour(), value.GetMinute(), value.GetSecond(), -1);
    // CTime works through local time and may shift the moment, so the fields are read back and
    // compared.
    if (!Valid(t) || t.GetYear() != year || t.GetMonth() != month || t.GetDay() != day)
        return FALSE;
    value = t;
    return TRUE;
}

BOOL LocaleDateTimeFormat::ParseTime(const CString& text, CTime& value)
{
    int n[3];
    ReadNumbers(text, n);
    // Missing numbers are 0, so "14" reads as 14:00:00.
    if (n[0] > 23 || n[1] > 59 || n[2] > 59)
        return FALSE;
    const CTime t(value.GetYear(), value.GetMonth(), value.GetDay(), n[0], n[1], n[2], -1);
    if (!Valid(t))
        return FALSE;
    value = t;
    return TRUE;
}
