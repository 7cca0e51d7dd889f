/*
 * Turns calendar fields, DOS date and time words, SYSTEMTIME and FILETIME values into a count of
 * whole seconds, and turns that count back into local calendar fields or text. The constructors
 * that take fields go through FromLocalFields and so read their input as local time, while the
 * FILETIME one uses arithmetic alone. The getters and Format break the stored count down afresh
 * through GetLocalTm on each call.
 */
#include <windows.h>

#include <classlib/CTime.h>

#include <algorithm>
#include <string>

namespace {

std::time_t FromLocalFields(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    const std::time_t t = std::mktime(&fields);
    // A failed conversion becomes 0, the epoch itself, rather than -1.
    return t == static_cast<std::time_t>(-1) ? 0 : t;
}

// Seconds between 1601-01-01 and 1970-01-01, the two epochs of FILETIME and time_t.
constexpr long long kFileTimeEpochSeconds = 11644473600LL;

} // namespace

// The days are widened to time_t before the first multiplication. Parts may exceed their usual
// range: 1 day and 25 hours give 49 hours, 176400 seconds.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_span(((static_cast<std::time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
{
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

// Date word 0x5821 splits into 44, 1 and 1: 1 January 2024. Seconds are stored halved, hence the
// doubling.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(FromLocalFields((wDosDate >> 9) + 1980, (wDosDate >> 5) & 15, wDosDate & 31, wDosTime >> 11,
        (wDosTime >> 5) & 63, (wDosTime & 31) * 2, nDST))
{
}

CTime::CTime(const _SYSTEMTIME& sysTime, int nDST)
    : m_time(FromLocalFields(
        sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute, sysTime.wSecond, nDST))
{
}

CTime::CTime(const _FILETIME& fileTime, int)
{
    const unsigned long long ticks
        = (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // Ticks are 100 ns, so the division drops fractions of a second. The subtraction is signed:
    // times before 1970 come out negative.
    m_time = static_cast<std::time_t>(static_cast<long long>(ticks / 10000000ULL) - kFileTimeEpochSeconds);
}

bool CTime::GetLocalTm(std::tm& out) const
{
    return localtime_s(&out, &m_time) == 0;
}

int CTime::Field(int std::tm::*field) const
{
    std::tm fields {};
    // A time that cannot be broken down gives 0 here, so GetYear answers 1900, GetMonth 1 and
    // GetDay 0.
    return GetLocalTm(fields) ? fields.*field : 0;
}

int CTime::GetYear() const
{
    return Field(&std::tm::tm_year) + 1900;
}
int CTime::GetMonth() const
{
    return Field(&std::tm::tm_mon) + 1;
}
int CTime::GetDay() const
{
    return Field(&std::tm::tm_mday);
}
int CTime::GetHour() const
{
    return Field(&std::tm::tm_hour);
}
int CTime::GetMinute() const
{
    return Field(&std::tm::tm_min);
}
int CTime::GetSecond() const
{
    return Field(&std::tm::tm_sec);
}
static CString FormatFields(const std::tm& fields, LPCSTR pFormat)
{
    if (!pFormat || !*pFormat)
        return CString();
    // strftime answers 0 both for an empty result and for a buffer too small: grow a few times.
    std::string out(256, '\0');
    // The sizes run from 256 to 4,194,304 bytes. A pattern with a truly empty result passes
    // through all eight before the empty string is returned.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const size_t n = std::strftime(out.data(), out.size(), pFormat, &fields);
        if (n > 0) {
            out.resize(n);
            return CString(out);
        }
        out.resize(out.size() * 4);
    }
    return CString();
}

CString CTime::Format(LPCSTR pFormat) const
{
    std::tm fields {};
    return GetLocalTm(fields) ? FormatFields(fields, pFormat) : CString();
}
