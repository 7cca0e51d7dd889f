/*
 * Both helpers shift one bit at a time, and their loops end for any 32-bit value.
 */
#include "sound/BlockMath.h"

void RoundUpToPowerOfTwo(unsigned* value)
{
    unsigned power = 1;
    while (power < *value && power < 0x80000000u)
        power <<= 1;
    *value = power;
}

int Log2Floor(unsigned value)
{
    int halvings = 0;
    while (value > 1) {
        value >>= 1;
        ++halvings;
    }
    return halvings;
}
