/*
 * Converts between time_t and the two date forms of ISO 9660: seven binary bytes in directory
 * records, and 16 digits plus an offset byte in volume descriptors. FromTime and ToTime work in
 * local time.
 */
#include "volbuild/IsoDates.h"

namespace volbuild {

CDFileTime CDFileTime::FromTime(time_t t)
{
    CDFileTime out;
    std::tm parts {};
#ifdef _WIN32
    if (localtime_s(&parts, &t) != 0)
        return out;
#else
    if (!localtime_r(&t, &parts))
        return out;
#endif
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    return out;
}

time_t CDFileTime::ToTime() const
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // With -1, mktime decides itself whether daylight saving applies. gmtOffset plays no part in
    // the result.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

CDFileTime CDFileTime::Read(const uint8_t* p)
{
    CDFileTime out;
    out.year = 1900 + p[0];
    out.month = p[1];
    out.day = p[2];
    out.hour = p[3];
    out.minute = p[4];
    out.second = p[5];
    // The offset is signed and counts quarter hours from GMT: 0xFC is -4, one hour west.
    out.gmtOffset = int8_t(p[6]);
    return out;
}

CDVdDate::CDVdDate(int kind)
{
    if (kind == 1)
        *this = FromTime(std::time(nullptr));
}

CDVdDate CDVdDate::FromTime(time_t t)
{
    CDVdDate out;
    out.isZero = false;
    out.time = CDFileTime::FromTime(t);
    return out;
}

// A character that is not a digit counts as 0. isZero is set when all 16 digits are 0, whatever
// the offset byte holds.
CDVdDate CDVdDate::Read(const uint8_t* p)
{
    CDVdDate out;
    int v[7] = {};
    const int widths[7] = {4, 2, 2, 2, 2, 2, 2};
    const uint8_t* q = p;
    bool allZero = true;
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < widths[i]; ++k, ++q) {
            int digit = (*q >= '0' && *q <= '9') ? *q - '0' : 0;
            allZero = allZero && digit == 0;
            v[i] = v[i] * 10 + digit;
        }
    out.isZero = allZero;
    out.time = {v[0], v[1], v[2], v[3], v[4], v[5], int8_t(p[16])};
    out.hundredths = v[6];
    return out;
}

} // namespace volbuild
