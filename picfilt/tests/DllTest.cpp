// The real DLL through its exports, as an outside client would use it.
#include <gtest/gtest.h>
