#include "Multibyte.h"

#if defined(_WIN32)
#include <mbctype.h>
#endif

namespace classlib {

bool IsLeadByte(unsigned char ch)
{
#if defined(_WIN32)
    // Follows the run time's multibyte code page (_setmbcp), as the C library's _mbs functions do.
    return _ismbblead(ch) != 0;
#else
    (void)ch;
    return false;
#endif
}

} // namespace classlib
