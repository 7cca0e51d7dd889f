#pragma once
// A moment in whole seconds since 1970 (UTC), with its fields read in local time; and CTimeSpan,
// a signed number of seconds between two moments.
#include <classlib/CString.h>
#include <classlib/Export.h>
#include <classlib/Types.h>
#include <ctime>

struct _SYSTEMTIME;
struct _FILETIME;

class CLASSLIB_API CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t seconds)
        : m_span(seconds)
    {
    }
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    auto operator<=>(const CTimeSpan&) const = default;

    std::time_t m_span = 0;
};

class CLASSLIB_API CTime {
public:
    CTime() = default;
    CTime(std::time_t time)
        : m_time(time)
    {
    }
    // Local date and clock; nDST -1 lets the run time decide whether summer time applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // The DOS packed form: date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 |
    // minute << 5 | seconds / 2, both local.
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
    CTime(const _SYSTEMTIME& sysTime, int nDST = -1);
    CTime(const _FILETIME& fileTime, int nDST = -1);

    std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const; // 1..12
    int GetDay() const; // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // The fields in local time; false when the moment cannot be broken down.
    bool GetLocalTm(std::tm& out) const;

    // strftime notation, in local time; any length.
    CString Format(LPCSTR pFormat) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.m_span); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.m_span); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.m_span;
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.m_span;
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    int Field(int std::tm::*field) const;

    std::time_t m_time = 0;
};
