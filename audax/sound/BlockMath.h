#pragma once
// The two integer helpers behind the view's zoom steps.

// Replaces *value by the smallest power of two that is not below it; 0 and 1 become 1. A value
// above 2^31 has no such power in 32 bits and becomes 2^31.
void RoundUpToPowerOfTwo(unsigned* value);
// How many integer halvings bring the value down to 1 or less: 11 for 2048 and for 4095, 0 for 0.
int Log2Floor(unsigned value);
