// The registry helpers on a scratch key, and the version reader on a program that has no resource.
#include <common/FileVersionInfo.h>
#include <common/Registry.h>

#include <testkit/ScratchKey.h>

#include <gtest/gtest.h>

namespace {

// Holds a key open for one scope. The constructor drops the result of the call, so a failure shows
// only as a null key.
struct OpenKey {
    HKEY key = nullptr;
    explicit OpenKey(const std::string& path)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    }
    ~OpenKey()
    {
        if (key)
            RegCloseKey(key);
    }
};

} // namespace

TEST(Registry, ReadsWritesAndDefaults)
{
    testkit::ScratchKey scratch;
    // Declared after the scratch key, so the handle closes before the ScratchKey destructor runs.
    OpenKey k(scratch.Path());
    ASSERT_NE(k.key, nullptr);
    EXPECT_EQ(RegReadDword(k.key, "Missing", 7u), 7u);
    EXPECT_EQ(RegReadDword(nullptr, "Missing", 9u), 9u);
    EXPECT_TRUE(RegWriteDword(k.key, "Rate", 300));
    EXPECT_EQ(RegReadDword(k.key, "Rate", 0), 300u);
    EXPECT_FALSE(RegWriteDword(nullptr, "Rate", 1));

    EXPECT_TRUE(RegWriteString(k.key, "Text", "hello"));
    EXPECT_EQ(RegReadString(k.key, "Text", "none"), CString("hello"));
    // Null text deletes the value, which is why the next read gives the default.
    EXPECT_TRUE(RegWriteString(k.key, "Text", nullptr));
    EXPECT_EQ(RegReadString(k.key, "Text", "none"), CString("none"));
    EXPECT_EQ(RegReadString(nullptr, "Text", "none"), CString("none"));
}

TEST(Registry, TextWithoutTerminatorIsTerminated)
{
    testkit::ScratchKey scratch;
    OpenKey k(scratch.Path());
    const char raw[4] = {'a', 'b', 'c', 'd'};
    // REG_BINARY keeps the four bytes exactly as given, with no terminator; the reader allocates
    // five and ends the text at index 4.
    ASSERT_EQ(RegSetValueExA(k.key, "Raw", 0, REG_BINARY, reinterpret_cast<const BYTE*>(raw), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(k.key, "Raw", ""), CString("abcd"));
}

TEST(FileVersionInfo, AProgramWithoutAVersionResourceGivesFalse)
{
    // The running test program itself serves as the file without a version resource.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    CFileVersionInfo info;
    EXPECT_FALSE(info.Open(self));
    EXPECT_EQ(info.GetString("FileVersion"), CString());
    // The same object must open a second file after a failed Open.
    EXPECT_TRUE(info.Open("C:\\windows\\system32\\kernel32.dll"));
    EXPECT_FALSE(info.GetString("FileVersion").IsEmpty());
}
