#include "ScsiLayer.h"

#include <cstdio>

namespace {

// Bit 31 of GetVersion's answer is set on Windows 95 and clear on Windows NT.
const char* LayerName()
{
    return (GetVersion() & 0x80000000u) ? "mnyasp95.dll" : "mnylyrnt.dll";
}

} // namespace

ScsiLayer::ScsiLayer()
{
    m_module = LoadLibraryA(LayerName());
    if (!m_module) {
        m_error = 1;
        return;
    }
    for (int k = 1; k <= kEntryCount; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "FUNC%d", k);
        m_entries[k - 1] = reinterpret_cast<void*>(GetProcAddress(m_module, name));
        if (!m_entries[k - 1]) {
            m_error = 1;
            return;
        }
    }
    m_context = Invoke(2);
}

ScsiLayer::~ScsiLayer()
{
    if (m_context)
        CloseContext();
    if (m_module)
        FreeLibrary(m_module);
}

// The one wrapper that needs the library rather than a context; after a partial bind its entry
// point may be missing.
DWORD ScsiLayer::CallFunc6(Arg a)
{
    return m_module ? Invoke(6, a) : 0;
}
