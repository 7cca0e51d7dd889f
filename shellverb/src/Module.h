#pragma once
// What the whole in-process server shares: its instance, and the counts of live objects and of
// server locks that DllCanUnloadNow reports.
#include <windows.h>

namespace shellverb {

HINSTANCE Instance();
void ObjectCreated();
void ObjectDestroyed();
void Lock(bool lock);
bool InUse();

} // namespace shellverb
