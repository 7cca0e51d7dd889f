#pragma once
// The class library and the platform headers, in the order the sound model needs them.
#include <windows.h>

#include <classlib/core.h>
