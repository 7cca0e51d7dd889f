#include "cdrom/cWin32cd.h"

// Driver status values to 0x8000 | DOS device-driver error codes (0 write-protect violation,
// 2 not ready, 3 unknown command, 4 CRC error, 7 unknown media, 8 sector not found, 0xA write
// fault, 0xB read fault, 0xC general failure, 0xD, 0xF invalid disk change).
int MapDriverStatus(uint32_t status)
{
    if (status == 0)
        return 0;
    const uint32_t low = status & 0xFFFF;
    if (low == 0x305) {
        // A check condition: the sense key in bits 16-23 decides.
        static const int bySense[9] = {0x8002, 0x8002, 0x8002, 0x8004, 0x8002, 0x800C, 0x800F, 0x8000, 0x800B};
        const uint32_t key = (status >> 16) & 0xFF;
        return key < 9 ? bySense[key] : 0x8002;
    }
    static const int byCode[41] = {
        0,
        0x8002,
        0x8002,
        0x8002,
        0x8007,
        0x8007,
        0x8003,
        0x8000,
        0x8000,
        0x8003,
        0x800F,
        0x800B,
        0x800A,
        0x8007,
        0x8008,
        0x800A,
        0x8007,
        0x800B,
        0x800A,
        0x8007,
        0x8007,
        0x8007,
        0x800F,
        0x8002,
        0x8007,
        0x800C,
        0x800C,
        0x800C,
        0x800C,
        0x800C,
        0x800C,
        0x800C,
        0x800A,
        0x800C,
        0x800C,
        0x800C,
        0x800C,
        0x8002,
        0x8002,
        0x800D,
        0x800B,
    };
    return low < 41 ? byCode[low] : 0x8002;
}
