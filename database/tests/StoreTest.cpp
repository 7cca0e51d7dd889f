// The record store and its indexes, against plain models of what they must hold.
#include "RecordManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// Has to cover the key segments below, of which the name reaches furthest, to byte 101.
constexpr int kRecordSize = 122;

// The layout's key table: (type, parent, name), (parent, name), (type, volume), (type, size).
const KeySegment kLayoutKeys[]
    = {{32, 1, 4}, {0, 4, 4}, {37, 65, 0}, {0, 4, 4}, {37, 65, 0}, {32, 1, 4}, {8, 4, 0}, {32, 1, 4}, {12, 4, 0}};

// A record with just the bytes the indexes look at: parent at 0, volume at 8, type at 32 and name
// at 37. The size at 12 stays 0, so on the last index records of one type share a key.
struct Rec {
    uint8_t b[kRecordSize] = {};
    Rec(char type, int32_t parent, const char* name, int32_t volume = 0)
    {
        b[32] = static_cast<uint8_t>(type);
        std::memcpy(b, &parent, 4);
        std::memcpy(b + 8, &volume, 4);
        // At most 64 characters are copied, so byte 101, the last of the 65-byte name segment,
        // stays 0 and ends the longest name.
        std::strncpy(reinterpret_cast<char*>(b + 37), name, 64);
    }
};

struct StoreTest : ::testing::Test {
    RecordManager store {kRecordSize};
    // Nine segments make four indexes: a third value of 4 joins a segment to the one after it, and
    // 0 ends the key.
    void SetUp() override { ASSERT_EQ(store.Initialize(9, kLayoutKeys), 1); }
    // Walks an index from the first entry that begins with `key` while the prefix still matches.
    std::vector<int32_t> Walk(int index, const std::vector<uint8_t>& key)
    {
        std::vector<int32_t> out;
        std::vector<uint8_t> buf(kRecordSize);
        std::copy(key.begin(), key.end(), buf.begin());
        // The search key lies at the start of the buffer, its segments one after another, and the
        // same buffer then receives whole records. LastPosition is asked at once, as it belongs to
        // the latest search.
        int32_t n = store.FindRecord(buf.data(), static_cast<int>(key.size()), kRecordSize, index);
        int pos = store.LastPosition();
        while (n >= 0) {
            out.push_back(n);
            n = store.ReadRecordAt(++pos, buf.data(), kRecordSize, index);
            if (n < 0)
                break;
            // The key is packed but the record's segments are scattered, so they are compared
            // through the segment table. For 'F' and a parent, key byte 0 is checked against
            // record byte 32 and key bytes 1 to 4 against record bytes 0 to 3; the name is left
            // out because the key ends there.
            const auto& segs = store.Index(index).Segments();
            size_t done = 0;
            bool match = true;
            for (const auto& s : segs) {
                for (size_t i = 0; i < s.length && done < key.size(); ++i, ++done)
                    match = match && buf[s.offset + i] == key[done];
            }
            if (!match)
                break;
        }
        return out;
    }
};

TEST_F(StoreTest, ReusesTheLowestFreeNumberAndKeepsFreedBytesReadable)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(store.AddRecord(Rec('F', 0, std::to_string(i).c_str()).b), i);
    // Deleting marks the slot free but leaves its bytes, so a successful read does not prove that
    // a record is live; IsFree does.
    EXPECT_EQ(store.DeleteRecord(5), 1);
    uint8_t buf[kRecordSize];
    EXPECT_EQ(store.ReadRecord(5, buf, kRecordSize), 5) << "a freed slot below the bound still reads";
    EXPECT_STREQ(reinterpret_cast<char*>(buf + 37), "5");
    EXPECT_TRUE(store.IsFree(5));
    // The gap at 5 is filled before the store grows; with no gap left, the next record gets number
    // 10.
    EXPECT_EQ(store.AddRecord(Rec('F', 0, "x").b), 5);
    EXPECT_EQ(store.AddRecord(Rec('F', 0, "y").b), 10);
    // The bound drops by one only.
    EXPECT_EQ(store.DeleteRecord(10), 1);
    EXPECT_EQ(store.DeleteRecord(9), 1);
    EXPECT_EQ(store.HighestRecordNumber(), 8);
    // The bound is now 8, so number 9 can no longer be read, and deleting it a second time returns
    // 0.
    EXPECT_EQ(store.ReadRecord(9, buf, 0), -1);
    EXPECT_EQ(store.DeleteRecord(9), 0);
}

// A page has 8192 slots, so the first record of the second page is number 8192. The deletions take
// both sides of that border, 8191 and 8192, and leave 8193 - 4 = 8189 entries. As all keys are
// equal, an index that went by key alone would remove the wrong entry.
TEST_F(StoreTest, AFullPageMovesInsertsToTheNextPage)
{
    for (int i = 0; i < RecordManager::kSlotsPerPage; ++i)
        ASSERT_EQ(store.AddRecord(Rec('F', 1, "same").b), i);
    EXPECT_EQ(store.AddRecord(Rec('F', 1, "same").b), 8192);
    EXPECT_EQ(store.LastPageIndex(), 1);
    // Every record shares the key: each is still found and removed by its number.
    for (int n : {4000, 0, 8192, 8191})
        EXPECT_EQ(store.DeleteRecord(n), 1);
    EXPECT_EQ(store.Index(0).Count(), 8189);
    EXPECT_TRUE(store.Index(0).Validate());
}

TEST_F(StoreTest, TheRegionHoldsExactly515162Records)
{
    // Image length: 524,288 bytes up to 4,288 records, 1,048,576 from 4,289.
    int32_t n = 0;
    for (; n < 4288; ++n)
        ASSERT_EQ(store.AddRecord(Rec('F', 7, "f").b), n);
    EXPECT_EQ(store.CommittedSize(), 524288u);
    // This is record number 4288, the 4289th, and the first that makes the image grow. The
    // increment inside the check lets the next loop go on from 4289.
    ASSERT_EQ(store.AddRecord(Rec('F', 7, "f").b), n++);
    EXPECT_EQ(store.CommittedSize(), 1048576u);
    for (; n < 515162; ++n)
        ASSERT_EQ(store.AddRecord(Rec('F', 7, "f").b), n);
    // A full region refuses the record with -1 and leaves the count as it was. Once a slot is
    // freed, adding works again and takes that number.
    EXPECT_EQ(store.AddRecord(Rec('F', 7, "f").b), -1);
    EXPECT_EQ(store.RecordCount(), 515162);
    EXPECT_EQ(store.CommittedSize(), RecordManager::kRegionBytes);
    EXPECT_EQ(store.DeleteRecord(300000), 1);
    EXPECT_EQ(store.AddRecord(Rec('F', 7, "f").b), 300000);
}

// Of ten steps about six add, two delete and two update. Names, parents and volumes come from
// small ranges, so many records share a key and the indexes have to tell them apart by number.
TEST_F(StoreTest, IndexesFollowAModelThroughRandomEdits)
{
    std::mt19937 rng(7);
    std::map<int32_t, Rec> model;
    for (int step = 0; step < 20000; ++step) {
        int op = static_cast<int>(rng() % 10);
        if (op < 6 || model.empty()) {
            Rec r(rng() % 2 ? 'F' : 'D', static_cast<int32_t>(rng() % 5),
                std::string(1 + rng() % 3, static_cast<char>('a' + rng() % 4)).c_str(),
                static_cast<int32_t>(rng() % 3));
            int32_t n = store.AddRecord(r.b);
            ASSERT_GE(n, 0);
            model.emplace(n, r);
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            if (op < 8) {
                ASSERT_EQ(store.DeleteRecord(it->first), 1);
                model.erase(it);
            } else {
                Rec r = it->second;
                // The first letter of the name and the low byte of the parent change, so the entry
                // has to move in the first two indexes while the record keeps its number.
                r.b[37] = static_cast<uint8_t>('a' + rng() % 4);
                r.b[0] = static_cast<uint8_t>(rng() % 5);
                ASSERT_EQ(store.UpdateRecord(it->first, r.b), 1);
                it->second = r;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        // An index holds one entry for each live record, duplicates of a key included.
        EXPECT_EQ(store.Index(i).Count(), static_cast<int32_t>(model.size()));
        EXPECT_TRUE(store.Index(i).Validate()) << "index " << i;
    }
    // Every directory's files, walked on index 0, are exactly the model's, in bytewise name order.
    for (int32_t parent = 0; parent < 5; ++parent) {
        // The key is the type and then the four parent bytes, lowest first, as they lie in the
        // record.
        std::vector<uint8_t> key = {'F'};
        for (int k = 0; k < 4; ++k)
            key.push_back(static_cast<uint8_t>(parent >> (8 * k)));
        std::vector<std::pair<std::string, int32_t>> expected;
        for (auto& [n, r] : model) {
            int32_t p;
            std::memcpy(&p, r.b, 4);
            if (r.b[32] == 'F' && p == parent)
                expected.emplace_back(reinterpret_cast<const char*>(r.b + 37), n);
        }
        // Pairs sort by name and then by number, so the test also demands that files of the same
        // name are walked in ascending record number.
        std::sort(expected.begin(), expected.end());
        std::vector<int32_t> want;
        for (auto& e : expected)
            want.push_back(e.second);
        EXPECT_EQ(Walk(0, key), want) << "parent " << parent;
    }
}

TEST_F(StoreTest, AnImageReloadedIntoAFreshStoreContinuesAlike)
{
    for (int i = 0; i < 30; ++i)
        store.AddRecord(Rec('F', i % 3, std::to_string(i).c_str()).b);
    // Number 4 leaves a gap and 29 lowers the bound to 28, so the copy has to take over both the
    // free slots and the bound. The next record then gets number 4 in both stores.
    store.DeleteRecord(4);
    store.DeleteRecord(29);
    RecordManager copy(kRecordSize);
    const uint8_t* image = store.Image();
    uint8_t* dest = copy.PrepareImage(store.CommittedSize());
    ASSERT_NE(dest, nullptr);
    std::memcpy(dest, image, store.CommittedSize());
    // The index chunks are passed on apart from the image. They are set before Initialize, which
    // is called with no key table and so has none to build from.
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    for (int i = 0; i < 4; ++i) {
        auto& ix = store.Index(i);
        indexes.push_back(std::make_unique<KeyIndex>(
            &copy, kRecordSize, ix.IsNumeric(), ix.IsUnique(), ix.Segments(), ix.Chunks(), ix.Count()));
    }
    copy.SetIndexes(std::move(indexes));
    ASSERT_EQ(copy.Initialize(0, nullptr), 1);
    EXPECT_EQ(copy.HighestRecordNumber(), 28);
    EXPECT_TRUE(copy.IsFree(4));
    EXPECT_EQ(copy.AddRecord(Rec('F', 0, "n").b), store.AddRecord(Rec('F', 0, "n").b));
}

// Five records have the numbers 0 to 4, so a sound image says count 5, highest 4, last page 0 and
// five used slots. A case overwrites one of these values; 0x3F, for example, marks six slots where
// five are in use.
TEST_F(StoreTest, ADamagedImageIsRefused)
{
    for (int i = 0; i < 5; ++i)
        store.AddRecord(Rec('F', 0, "a").b);
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Damage cases[] = {{"record size", 16, 121}, {"record count", 4, 6}, {"highest below a live record", 8, 3},
        {"highest beyond the image", 8, 600000}, {"last page beyond the image", 0, 3}, {"page used count", 20, 4},
        {"bitmap bit beyond the highest", 24, 0x3F}};
    for (const Damage& d : cases) {
        // A new store and a new copy of the image for each case, so a refusal comes from this one
        // damage.
        RecordManager copy(kRecordSize);
        uint8_t* dest = copy.PrepareImage(store.CommittedSize());
        std::memcpy(dest, store.Image(), store.CommittedSize());
        std::memcpy(dest + d.offset, &d.value, 4);
        EXPECT_EQ(copy.Initialize(0, nullptr), 0) << d.what;
    }
    // An image larger than the region is turned away before a byte is copied.
    RecordManager tooBig(kRecordSize);
    EXPECT_EQ(tooBig.PrepareImage(RecordManager::kRegionBytes + 1), nullptr);
}

// With 599 entries there is still one chunk; the 600th insert splits it into 400 and 200. All keys
// are equal here, so the split goes by count.
TEST_F(StoreTest, ChunksSplitOnEvery600thInsert)
{
    for (int i = 0; i < 599; ++i)
        store.AddRecord(Rec('F', 0, "k").b);
    EXPECT_EQ(store.Index(3).Chunks().size(), 1u);
    store.AddRecord(Rec('F', 0, "k").b);
    ASSERT_EQ(store.Index(3).Chunks().size(), 2u);
    EXPECT_EQ(store.Index(3).Chunks()[0].size(), 400u);
    EXPECT_EQ(store.Index(3).Chunks()[1].size(), 200u);
}

} // namespace
