// The application profile: defaults without an application object, and the registry with one.
#include <windows.h>

#include <classlib/Win32Handles.h>
#include <classlib/core.h>

#include <testkit/ScratchKey.h>

#include <gtest/gtest.h>

// Exercises the profile calls of CWinApp in two settings. With no application constructed,
// AfxGetApp still gives an object, whose reads return the caller's default and whose write fails.
// With a CWinApp of the test's own, values go to a scratch registry key and are read back through
// the object, through AfxGetApp and through the plain registry functions. That application holds
// its place only while it is in scope.
TEST(Profile, WithoutAnApplicationEveryReadGivesItsDefault)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(AfxGetAppName(), nullptr);
    EXPECT_EQ(app->GetProfileInt("Advanced", "MultiSessionJolietMode1", 1), 1u);
    EXPECT_STREQ(app->GetProfileString("Settings", "TempDir", "C:\\TEMP"), "C:\\TEMP");
    EXPECT_STREQ(app->GetProfileString("Settings", "TempDir"), "");
    EXPECT_FALSE(app->WriteProfileInt("Settings", "x", 1));
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr));
}

TEST(Profile, TheApplicationKeepsItsProfileInTheRegistry)
{
    testkit::ScratchKey scratch;
    // SetRegistryKey gets the path below Software, so that prefix is cut off by its length; the
    // scratch path has to begin with it.
    const std::string registryKey = scratch.Path().substr(std::string("Software\\").size());
    {
        CWinApp app("Burnwell");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetAppName(), "Burnwell");
        app.SetRegistryKey(registryKey.c_str());
        // Nothing is stored yet, so the default 1 comes back. Storing 0 next, which differs from
        // that default, shows that the later read really comes from the registry.
        EXPECT_EQ(app.GetProfileInt("Advanced", "MultiSessionJolietMode1", 1), 1u);
        EXPECT_TRUE(app.WriteProfileInt("Advanced", "MultiSessionJolietMode1", 0));
        EXPECT_TRUE(app.WriteProfileString("Settings", "TempDir", "D:\\Scratch"));
        EXPECT_EQ(AfxGetApp()->GetProfileInt("Advanced", "MultiSessionJolietMode1", 1), 0u);
        EXPECT_STREQ(AfxGetApp()->GetProfileString("Settings", "TempDir", "x"), "D:\\Scratch");
        // A value of another type counts as missing.
        EXPECT_EQ(app.GetProfileInt("Settings", "TempDir", 7), 7u);

        // Written where other programs read it.
        const std::string section = scratch.Path() + "\\Burnwell\\Advanced";
        UniqueRegKey key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
        // Starting from 99 and type 0 makes sure that the expected results were written by the
        // query.
        DWORD value = 99;
        DWORD type = 0;
        DWORD size = sizeof value;
        EXPECT_EQ(RegQueryValueExA(
                      key.Get(), "MultiSessionJolietMode1", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value, 0u);

        // A null text deletes the one entry, and a null entry name, further down, deletes the
        // whole section; both reads then fall back to their defaults.
        EXPECT_TRUE(app.WriteProfileString("Settings", "TempDir", nullptr));
        EXPECT_STREQ(app.GetProfileString("Settings", "TempDir", "gone"), "gone");
        EXPECT_TRUE(app.WriteProfileString("Advanced", nullptr, nullptr));
        EXPECT_EQ(app.GetProfileInt("Advanced", "MultiSessionJolietMode1", 5), 5u);
    }
    EXPECT_EQ(AfxGetAppName(), nullptr);
}
