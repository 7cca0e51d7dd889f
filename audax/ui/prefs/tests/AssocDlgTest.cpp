// The default-application prompt: when it shows itself, and what its answers store.
#include "AssocDlg.h"
#include "DialogDriver.h"
#include "res/AudaxIds.h"

#include <gtest/gtest.h>
#include <testkit/ScratchKey.h>
#include <testkit/WindowDriver.h>

#include <optional>

namespace {

// Gives nullopt when the key or value is missing or is not a plain string, which keeps a missing
// value apart from an empty one. A null name reads the key's default value.
std::optional<std::string> ReadValue(HKEY root, const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char text[256] = {};
    // The byte held back keeps the zeroed buffer terminated even if the stored string has no null
    // of its own.
    DWORD size = sizeof text - 1, type = 0;
    const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::string(text);
}

// The counterpart of ReadValue: nullopt deletes the value, so a state read earlier can be written
// back whether or not the value existed.
void WriteValue(HKEY root, const std::string& path, const char* name, const std::optional<std::string>& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value includes its terminating null, hence the added one.
    if (value)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()), DWORD(value->size() + 1));
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// Keeps the machine's ".wav" owner and gives it back afterwards.
class WavOwner {
public:
    WavOwner()
        : m_saved(ReadValue(HKEY_CLASSES_ROOT, ".wav", nullptr))
    {
    }
    // As a destructor this also runs when a failed ASSERT leaves the test early.
    ~WavOwner() { WriteValue(HKEY_CLASSES_ROOT, ".wav", nullptr, m_saved); }
    void Set(const std::optional<std::string>& owner) { WriteValue(HKEY_CLASSES_ROOT, ".wav", nullptr, owner); }
    std::optional<std::string> Get() const { return ReadValue(HKEY_CLASSES_ROOT, ".wav", nullptr); }

private:
    std::optional<std::string> m_saved;
};

TEST(AssocDlg, ShowsItselfUnlessSilencedOrTheEditorOwnsWav)
{
    testkit::ScratchKey key;
    WavOwner wav;
    const std::string settings = key.Path() + "\\Settings";
    struct Case {
        std::optional<std::string> defaultDialog, owner;
        BOOL shown;
    };
    // A missing "Default Dialog" value lets the prompt appear, while an empty one, or one of only
    // spaces and tabs, silences it; " x " is not blank and does not. The owner is compared without
    // regard to case, so "AUDAX.document" counts as the editor.
    const Case cases[] = {
        {std::nullopt, "OtherApp.Sound", TRUE},
        {std::nullopt, std::nullopt, TRUE},
        {"SHOW", "OtherApp.Sound", TRUE},
        {"SHOW", "AUDAX.document", FALSE},
        {"SHOW", "audax.Document", FALSE},
        {"", "OtherApp.Sound", FALSE},
        {"   \t", "OtherApp.Sound", FALSE},
        {" x ", std::nullopt, TRUE},
    };
    for (const Case& c : cases) {
        // Each row sets both values, so nothing carries over from the row before.
        WriteValue(HKEY_CURRENT_USER, settings, "Default Dialog", c.defaultDialog);
        wav.Set(c.owner);
        CAssocDlg dialog(nullptr, key.Path().c_str());
        EXPECT_EQ(dialog.ShouldShow(), c.shown)
            << c.defaultDialog.value_or("(none)") << " / " << c.owner.value_or("(none)");
    }
}

TEST(AssocDlg, AnswersStoreWhatTheControlsShowAtOk)
{
    testkit::ScratchKey key;
    WavOwner wav;
    const std::string settings = key.Path() + "\\Settings";
    struct Case {
        const char* name;
        bool clickNo, checkBox, cancel;
        std::optional<std::string> defaultDialog, owner;
    };
    // The radio buttons decide the owner and the check box decides the stored text, independently
    // of each other. The cancel row ticks the box first, to show that neither value changes
    // without OK.
    const Case cases[] = {
        {"yes", false, false, false, "SHOW", "audax.Document"},
        {"no", true, false, false, "SHOW", "OtherApp.Sound"},
        {"yes and silenced", false, true, false, "", "audax.Document"},
        {"no and silenced", true, true, false, "", "OtherApp.Sound"},
        {"cancel", false, true, true, std::nullopt, "OtherApp.Sound"},
    };
    for (const Case& c : cases) {
        WriteValue(HKEY_CURRENT_USER, settings, "Default Dialog", std::nullopt);
        wav.Set("OtherApp.Sound");
        CAssocDlg dialog(nullptr, key.Path().c_str());
        ASSERT_TRUE(dialog.ShouldShow());
        INT_PTR result = 0;
        // DoModal returns only once the box has closed, so the clicks that close it have to come
        // from the second callback.
        prefs_test::DriveModal(
            "Registering Veltrix Sonara", [&] { result = dialog.DoModal(); },
            [&](HWND box) {
                // "Yes" is preselected.
                EXPECT_EQ(SendMessageA(GetDlgItem(box, IDC_ASSOC_YES), BM_GETCHECK, 0, 0), BST_CHECKED);
                if (c.clickNo) {
                    testkit::ClickButton(box, IDC_ASSOC_NO);
                    // Waits until the click has reached the dialog's member, so that OK is not
                    // pressed before the choice has registered.
                    testkit::WaitFor([&] { return dialog.m_nChoice == 1; });
                }
                if (c.checkBox) {
                    testkit::ClickButton(box, IDC_ASSOC_DONT_SHOW);
                    testkit::WaitFor([&] { return dialog.m_bDontShow == TRUE; });
                }
                if (c.clickNo && c.checkBox)
                    prefs_test::Shoot(box, "audax_prefs_assoc");
                testkit::ClickButton(box, c.cancel ? IDCANCEL : IDOK);
            });
        EXPECT_EQ(result, c.cancel ? IDCANCEL : IDOK) << c.name;
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, settings, "Default Dialog"), c.defaultDialog) << c.name;
        EXPECT_EQ(wav.Get(), c.owner) << c.name;
        // What was stored decides the next start.
        EXPECT_EQ(CAssocDlg(nullptr, key.Path().c_str()).ShouldShow(), c.cancel || (!c.checkBox && c.clickNo))
            << c.name;
    }
}

} // namespace
