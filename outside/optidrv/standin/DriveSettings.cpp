/*
 * Matches reads against inclusive block ranges and turns the settings' text forms of ranges and
 * addresses into numbers, returning false on malformed text.
 */
#include "DriveSettings.h"

#include <sstream>

namespace optidrv {

bool DriveSettings::IsBad(uint32_t lba, uint32_t count) const
{
    for (const auto& [first, last] : badSectors) {
        // The sum is 64 bits wide so that a read near the top of the 32-bit range cannot wrap:
        // with range 100-109, 5 blocks from 96 end at 100 and hit, 4 end at 99 and miss.
        if (count > 0 && lba <= last && uint64_t(lba) + count - 1 >= first)
            return true;
    }
    return false;
}

bool ParseSectorRanges(const std::string& text, std::vector<std::pair<uint32_t, uint32_t>>* ranges)
{
    ranges->clear();
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        unsigned long first = 0, last = 0;
        char dash = 0, rest = 0;
        std::istringstream one(item);
        if (!(one >> first))
            return false;
        last = first;
        if (one >> dash) {
            if (dash != '-' || !(one >> last) || (one >> rest) || last < first)
                return false;
        }
        ranges->push_back({uint32_t(first), uint32_t(last)});
    }
    return true;
}

bool ParseScsiAddress(const std::string& text, uint8_t* adapter, uint8_t* target, uint8_t* lun)
{
    unsigned a = 0, t = 0, l = 0;
    char c1 = 0, c2 = 0, rest = 0;
    std::istringstream in(text);
    // The outputs are written only after the whole text has passed, so a caller's defaults survive
    // a failure.
    if (!(in >> a >> c1 >> t >> c2 >> l) || c1 != ',' || c2 != ',' || (in >> rest) || a > 6 || t > 15 || l > 7)
        return false;
    *adapter = uint8_t(a);
    *target = uint8_t(t);
    *lun = uint8_t(l);
    return true;
}

} // namespace optidrv
