/*
 * Finds a path's root by looking for two adjacent separators first, and for a single one only when
 * there is no such pair. A path that ends before its root is complete is returned whole.
 */
#include <common/PathRoot.h>

#include <cstring>

namespace {

constexpr size_t kMaxPath = 260;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string PathRootOf(const std::string& fullPath)
{
    const std::string path = fullPath.substr(0, kMaxPath);
    size_t pair = std::string::npos;
    // Written as i + 1 < size because size - 1 would wrap round for an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (IsSeparator(path[i]) && IsSeparator(path[i + 1])) {
            pair = i;
            break;
        }
    }
    if (pair == std::string::npos) {
        for (size_t i = 0; i < path.size(); ++i) {
            if (IsSeparator(path[i]))
                return path.substr(0, i + 1);
        }
        return path;
    }
    // A network path: the server name, then the share name and its separator.
    size_t i = pair + 2;
    while (i < path.size() && !IsSeparator(path[i]))
        ++i;
    if (i >= path.size())
        return path;
    ++i;
    while (i < path.size() && !IsSeparator(path[i]))
        ++i;
    if (i >= path.size())
        return path;
    // For \\SERVER\SHARE\DIR the share's separator is at index 14, so 15 characters are kept.
    return path.substr(0, i + 1);
}

int GetPathRoot(const char* path, char* root)
{
    std::string r = PathRootOf(path ? path : "");
    // At most 260 characters and the zero: 261 bytes. A null path gives an empty root.
    std::memcpy(root, r.c_str(), r.size() + 1);
    return 1;
}
