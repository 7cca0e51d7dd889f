#pragma once
// Date and time text in the conventions of WIN.INI's [intl] section, and such text read back.
// Built from WIN.INI each time it is made, so that a change of the settings counts from the next use.
#include <classlib/CString.h>
#include <classlib/CTime.h>

class LocaleDateTimeFormat {
public:
    LocaleDateTimeFormat();

    // CTime::Format notation. Text from WIN.INI that is not a field has its "%" doubled.
    const CString& DateFormat() const { return m_dateFormat; }
    const CString& TimeFormat() const { return m_timeFormat; }
    // Years from 2000 on are shown with four digits, so that the text reads back as written.
    CString FormatDate(const CTime& t) const;
    CString FormatTime(const CTime& t) const { return t.Format(m_timeFormat); }

    // The date of text into value (its clock kept); years 1980 to 2099 (as far as CTime holds them).
    static BOOL ParseDate(const CString& text, CTime& value);
    // The clock of text into value (its date kept); 24-hour, anything after the seconds ignored.
    static BOOL ParseTime(const CString& text, CTime& value);
    // The order of day, month and year in the short date: three of 'd', 'm', 'y'.
    static CString FieldOrder();

private:
    CString m_dateFormat;
    CString m_timeFormat;
};
