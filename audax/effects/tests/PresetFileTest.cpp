// The preset files: their bytes, the 20-byte identity, deleting everything, and files that are
// foreign or hold wild values.
#include "effects/PresetFile.h"
#include "effects/Echo.h"
#include "effects/FormatSettings.h"
#include "effects/PopRemoval.h"

#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string Header(uint16_t recordSize, uint16_t count)
{
    return std::string("\xAC\x1E\x0F\x72", 4) + char(recordSize & 0xFF) + char(recordSize >> 8) + "01\n"
        + char(count & 0xFF) + char(count >> 8);
}

} // namespace

TEST(PresetFile, OneSaveWritesTheHeaderAndTheRecord)
{
    testkit::TempDir dir;
    const std::string path = dir.File("fxecho.set");
    {
        PresetFile file(path, 4);
        EXPECT_TRUE(file.Presets().empty());
        ASSERT_TRUE(file.Store("Hall", SettingsValues(DefaultSettings<EchoSettings>())));
        std::string error;
        ASSERT_TRUE(file.Save(&error)) << error;
    }
    const std::string bytes = testkit::ReadFile(path);
    ASSERT_EQ(bytes.size(), 57u);
    EXPECT_EQ(bytes.substr(0, 11), Header(46, 1));
    EXPECT_EQ(bytes.substr(11, 30), "Hall" + std::string(26, ' '));
    PresetFile again(path, 4);
    ASSERT_EQ(again.Presets().size(), 1u);
    EXPECT_EQ(again.Presets()[0].values, (std::vector<int32_t> {100, 80, 1000, 60}));
    EXPECT_FALSE(testkit::FileExists(path + ".new"));
}

TEST(PresetFile, TwentyBytesDecideWhatIsTheSamePreset)
{
    testkit::TempDir dir;
    PresetFile file(dir.File("fxecho.set"), 4);
    const std::vector<int32_t> a {1, 2, 3, 4}, b {5, 6, 7, 8};
    file.Store("Hall big", a);
    file.Store("Hall", b); // a prefix of another name is another preset
    ASSERT_EQ(file.Presets().size(), 2u);
    EXPECT_EQ(file.Presets()[file.Find("Hall big")].values, a);
    EXPECT_EQ(file.Presets()[file.Find("Hall")].values, b);
    file.Store("A name of twenty bytes, one", a);
    file.Store("A name of twenty bytes, two", b); // equal in 20 bytes: replaces, goes to the end
    ASSERT_EQ(file.Presets().size(), 3u);
    EXPECT_EQ(file.Presets()[2].name, PresetFile::StoredName("A name of twenty bytes, two"));
    EXPECT_EQ(file.Presets()[2].values, b);
    file.Store(std::string(40, 'x'), a);
    EXPECT_EQ(file.Presets().back().name, std::string(29, 'x') + " ");
    EXPECT_FALSE(file.Store("", a));
    EXPECT_FALSE(file.Store("(Default)", a));
}

TEST(PresetFile, DeletingEveryPresetStaysDeleted)
{
    testkit::TempDir dir;
    const std::string path = dir.File("fxnopop.set");
    std::string error;
    {
        PresetFile file(path, 2);
        file.Store("one", {9, 3});
        file.Store("two", {5, 1});
        ASSERT_TRUE(file.Save(&error)) << error;
    }
    {
        PresetFile file(path, 2);
        while (!file.Presets().empty())
            file.Remove(0);
        EXPECT_FALSE(file.Remove(0));
        ASSERT_TRUE(file.Save(&error)) << error;
    }
    EXPECT_EQ(testkit::ReadFile(path), Header(38, 0));
    EXPECT_TRUE(PresetFile(path, 2).Presets().empty());
}

TEST(PresetFile, ForeignFilesAndWildValuesDoNoHarm)
{
    testkit::TempDir dir;
    const std::string name(30, 'n');
    auto value = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Another record size, another magic, a cut header: all empty sets.
    for (const std::string& bytes : {Header(20, 1) + std::string(20, 'a'), "\x01\x02\x03\x04" + Header(38, 0).substr(4),
             Header(38, 0).substr(0, 7)})
        EXPECT_TRUE(PresetFile(dir.Write("bad.set", bytes), 2).Presets().empty());
    // A record cut short ends the set; wild values clamp to the ranges.
    const std::string good = name + value(1000) + value(-5);
    PresetFile file(dir.Write("fxnopop.set", Header(38, 3) + good + good + good.substr(0, 10)), 2);
    ASSERT_EQ(file.Presets().size(), 2u);
    const auto& v = file.Presets()[0].values;
    const PopRemovalSettings s = SettingsFromValues<PopRemovalSettings>(v.data(), v.size());
    EXPECT_EQ(s.window, 25);
    EXPECT_EQ(s.popWidth, 1);
    const EchoSettings wild = SettingsFromValues<EchoSettings>(std::vector<int32_t> {-1, 999, 1 << 30, 50}.data(), 4);
    EXPECT_EQ(wild.dry, 0);
    EXPECT_EQ(wild.mix, 100);
    EXPECT_EQ(wild.delayMs, 2000);
    EXPECT_EQ(wild.feedback, 50);
}

TEST(PresetFile, FormatValuesOutsideTheChoicesKeepTheSoundsFormat)
{
    const SampleFormat current {22050, 1, 2};
    struct Case {
        std::vector<int32_t> stored;
        int rate, bits, channels;
    } cases[] = {
        {{44100, 16, 1}, 44100, 16, 1},
        {{0, 24, 5}, 22050, 8, 2},
        {{-8000, 16, 0}, 22050, 16, 2},
        {{8000}, 8000, 8, 2},
    };
    for (const Case& c : cases) {
        const FormatSettings s = FormatSettings::FromValues(c.stored.data(), c.stored.size(), current);
        EXPECT_EQ(s.rate, c.rate);
        EXPECT_EQ(s.bits, c.bits);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_TRUE(IsEditableFormat(s.Format()));
    }
}

// Every cut of a three-preset file, and seeded changes anywhere in it, give a set no larger than the
// whole records present, each with its name and values, which the effect's ranges then hold.
TEST(PresetFile, EveryCutAndSeededChangeGivesWholeRecordsInRange)
{
    testkit::TempDir dir;
    const std::string path = dir.File("fxecho.set");
    {
        PresetFile file(path, 4);
        for (const char* name : {"Hall", "Room", "Canyon"})
            ASSERT_TRUE(file.Store(name, SettingsValues(DefaultSettings<EchoSettings>())));
        std::string error;
        ASSERT_TRUE(file.Save(&error)) << error;
    }
    const std::string good = testkit::ReadFile(path);
    ASSERT_EQ(good.size(), 11u + 3 * 46);
    size_t sets = 0;
    auto readOnce = [&](const std::string& bytes, const std::string& what) {
        PresetFile file(dir.Write("fxecho.set", bytes), 4);
        ASSERT_LE(file.Presets().size(), bytes.size() < 11 ? 0 : (bytes.size() - 11) / 46) << what;
        sets += file.Presets().size();
        for (const PresetFile::Preset& p : file.Presets()) {
            ASSERT_EQ(p.name.size(), 30u) << what;
            ASSERT_EQ(p.values.size(), 4u) << what;
            const EchoSettings s = SettingsFromValues<EchoSettings>(p.values.data(), p.values.size());
            for (const auto& spec : SettingsParams<EchoSettings>::list)
                EXPECT_TRUE(s.*spec.member >= spec.min && s.*spec.member <= spec.max) << what;
        }
    };
    for (size_t cut = 0; cut <= good.size(); ++cut)
        readOnce(good.substr(0, cut), "cut at " + std::to_string(cut));
    std::mt19937 random(1229);
    std::uniform_int_distribution<size_t> where(0, good.size() - 1);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        for (int i = 0; i <= round % 4; ++i)
            bytes[where(random)] = static_cast<char>(random());
        readOnce(bytes, "seeded round " + std::to_string(round));
    }
    EXPECT_GT(sets, 0u);
}
