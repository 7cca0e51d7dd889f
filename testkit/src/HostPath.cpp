#include "testkit/HostPath.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <memory>
#endif

namespace testkit {

#ifdef _WIN32
// Wine's kernel32 exports the mapping from a DOS path to the host's file name; it hands back a
// buffer from the process heap.
std::string HostPath(const std::string& path)
{
    using Mapper = char*(__cdecl*)(const wchar_t*);
    static const auto mapper = reinterpret_cast<Mapper>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!mapper)
        return path;
    int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
    char* unix = mapper(wide.c_str());
    if (!unix)
        return path;
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}
#else
std::string HostPath(const std::string& path)
{
    return path;
}
#endif

} // namespace testkit
