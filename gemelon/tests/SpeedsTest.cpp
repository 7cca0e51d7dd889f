// Which write speeds a copy may use.
#include "logic/Speeds.h"

#include <gtest/gtest.h>

using namespace gemelon;

namespace {

// Stands in for the recorder with a fixed set of speed codes. A code is not the speed itself: 8 is
// the code of 6X.
class FakeRecorder : public RecorderSpeeds {
public:
    FakeRecorder(std::vector<int> supported, short preferred)
        : m_supported(std::move(supported))
        , m_default(preferred)
    {
    }
    BOOL IsSpeedSupported(short code) override
    {
        return std::find(m_supported.begin(), m_supported.end(), code) != m_supported.end();
    }
    short GetDefaultSpeed() override { return m_default; }

private:
    std::vector<int> m_supported;
    short m_default;
};

TEST(Speeds, DirectCopiesAreHeldToWhatTheReaderFeeds)
{
    // The limit for code 8 lies at 6 * 75 = 450 blocks per second, so a reader at 449 stops at
    // code 4. A copy that is not direct, or one with enforce off, is not limited. The last row
    // shows that the two functions answer separately: with mode 0 every listed code is allowed
    // although the reader counts as too slow.
    const struct {
        int mode;
        BOOL direct;
        uint32_t reader;
        BOOL faster;
        BOOL enforce;
        std::vector<int> allowed;
        BOOL tooSlow;
    } cases[] = {
        {1, TRUE, 449, FALSE, TRUE, {1, 2, 4}, FALSE},
        {1, TRUE, 449, TRUE, TRUE, {1, 2, 4}, FALSE},
        {1, TRUE, 450, FALSE, TRUE, {1, 2, 4, 8}, FALSE},
        {1, TRUE, 320, FALSE, TRUE, {1, 2, 4}, FALSE},
        {1, FALSE, 320, FALSE, TRUE, {1, 2, 4, 8}, FALSE},
        {1, TRUE, 320, FALSE, FALSE, {1, 2, 4, 8}, FALSE},
        {1, TRUE, 100, TRUE, TRUE, {}, TRUE},
        {1, TRUE, 74, FALSE, TRUE, {}, TRUE},
        {0, TRUE, 0, FALSE, TRUE, {1, 2, 4, 8}, TRUE},
    };
    for (const auto& c : cases) {
        const CopySituation s {c.mode, c.direct, c.reader, c.faster, c.enforce};
        std::vector<int> allowed;
        // Walks the table in its own order, which is therefore the order of the expected codes.
        for (const SpeedCode& speed : kSpeeds) {
            if (IsSpeedAllowed(s, speed.code))
                allowed.push_back(speed.code);
        }
        EXPECT_EQ(allowed, c.allowed) << c.reader << " blocks/s, direct " << c.direct;
        EXPECT_EQ(IsReaderTooSlow(s), c.tooSlow) << c.reader;
    }
    EXPECT_TRUE(IsSpeedAllowed({1, TRUE, 0, FALSE, TRUE}, 16)) << "a code outside the table";
}

TEST(Speeds, TheListSelectsTheDefaultOrElseTheFastest)
{
    const CopySituation direct320 {1, TRUE, 320, FALSE, TRUE};
    FakeRecorder all({1, 2, 4, 8}, 2);
    SpeedList list = ListSpeeds(all, direct320);
    EXPECT_EQ(list.codes, (std::vector<int> {1, 2, 4}));
    // An index into codes, not a code: the default 2 stands at position 1 of {1, 2, 4}.
    EXPECT_EQ(list.selected, 1);

    FakeRecorder preferSix({1, 2, 4, 8}, 8);
    list = ListSpeeds(preferSix, direct320);
    EXPECT_EQ(list.selected, 2) << "6X is not listed: the fastest listed";
    list = ListSpeeds(preferSix, {1, FALSE, 320, FALSE, TRUE});
    EXPECT_EQ(list.codes, (std::vector<int> {1, 2, 4, 8}));
    EXPECT_EQ(list.selected, 3);

    FakeRecorder onlySix({8}, 8);
    // The recorder's one code is 8 and a reader at 320 allows no more than 4, so nothing is left
    // to select and the index is -1.
    list = ListSpeeds(onlySix, direct320);
    EXPECT_TRUE(list.codes.empty());
    EXPECT_EQ(list.selected, -1);
}

} // namespace
