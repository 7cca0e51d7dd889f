#pragma once
// The two date forms of ECMA-119: the 17-byte volume descriptor date (8.4.26.1) and the 7-byte
// recording date of a directory record (9.1.5). Both carry local time; the offset from Greenwich
// is counted in 15-minute steps.

#include "volbuild/FieldSink.h"

#include <ctime>

namespace volbuild {

struct CDFileTime {
    int year = 1900; // 1900 to 2155
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int gmtOffset = 0; // quarter hours, -48 to 52

    // Broken into local time; the offset stays 0, as the suite records it.
    static CDFileTime FromTime(time_t t);
    // Back to a time_t, reading the fields as local time.
    time_t ToTime() const;

    // ECMA-119 9.1.5: years since 1900, month, day, hour, minute, second, offset.
    template<class Sink> void Lay(Sink& sink) const
    {
        PutU8(sink, uint8_t(year < 1900 ? 0 : year - 1900 > 255 ? 255 : year - 1900));
        PutU8(sink, uint8_t(month));
        PutU8(sink, uint8_t(day));
        PutU8(sink, uint8_t(hour));
        PutU8(sink, uint8_t(minute));
        PutU8(sink, uint8_t(second));
        PutU8(sink, uint8_t(int8_t(gmtOffset)));
    }
    static CDFileTime Read(const uint8_t* p);
};

struct CDVdDate {
    // 0: the zero date ("not specified", all digits '0', offset 0). 1: the current time.
    explicit CDVdDate(int kind = 0);
    static CDVdDate FromTime(time_t t);

    bool isZero = true;
    CDFileTime time;
    int hundredths = 0;

    // ECMA-119 8.4.26.1: sixteen digits YYYYMMDDHHMMSSHH, then the offset byte.
    template<class Sink> void Lay(Sink& sink) const
    {
        char digits[16];
        const int values[7] = {time.year, time.month, time.day, time.hour, time.minute, time.second, hundredths};
        const int widths[7] = {4, 2, 2, 2, 2, 2, 2};
        char* p = digits;
        for (int i = 0; i < 7; ++i) {
            int v = isZero || values[i] < 0 ? 0 : values[i];
            for (int k = widths[i] - 1; k >= 0; --k, v /= 10)
                p[k] = char('0' + v % 10);
            p += widths[i];
        }
        sink.Bytes(digits, 16);
        PutU8(sink, uint8_t(int8_t(isZero ? 0 : time.gmtOffset)));
    }
    static CDVdDate Read(const uint8_t* p);
};

} // namespace volbuild
