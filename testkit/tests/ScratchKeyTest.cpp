// A scratch key starts empty and takes its values and subkeys with it when it goes.
#include "testkit/ScratchKey.h"

#include <gtest/gtest.h>
#include <windows.h>

using testkit::ScratchKey;

namespace {

// Opens the key rather than creating it, so the check cannot bring the key into being. Any failure
// to open counts as absent.
bool KeyExists(const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace

TEST(ScratchKey, IsDeletedWithItsValuesAndSubkeys)
{
    std::string path;
    {
        ScratchKey scratch;
        path = scratch.Path();
        ASSERT_TRUE(KeyExists(path));
        HKEY sub;
        // Creates the missing "a" as well as "b", which leaves two nested levels to be removed.
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (path + "\\a\\b").c_str(), &sub), ERROR_SUCCESS);
        DWORD value = 7;
        RegSetValueExA(sub, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        // A deleted registry key lingers until its last handle is closed, so this one is closed
        // before scratch goes out of scope.
        RegCloseKey(sub);
        ScratchKey other;
        EXPECT_NE(other.Path(), path);
    }
    EXPECT_FALSE(KeyExists(path));
}
