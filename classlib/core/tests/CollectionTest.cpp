// The arrays, lists and maps, and their stored forms.
#include <classlib/core.h>

#include <cstdint>

#include "ArchiveHelpers.h"

#include <gtest/gtest.h>

TEST(Array, GrowsWithZerosAndMovesOnInsertAndRemove)
{
    CDWordArray a;
    // The second argument is the step for growing and does not count towards the size.
    a.SetSize(3, 50);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0] + a[1] + a[2], 0u);
    // Index 6 lies beyond the three elements: the array grows to 7, and 3 to 5 are filled with
    // zeros.
    a.SetAtGrow(6, 7);
    EXPECT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[6], 7u);
    // Two copies of 9 go in front, which moves the 7 from index 6 to 8.
    a.InsertAt(0, 9, 2);
    EXPECT_EQ(a.GetSize(), 9);
    EXPECT_EQ(a[1], 9u);
    EXPECT_EQ(a[8], 7u);
    // Inserting at 12 into nine elements fills 9 to 11 with zeros first, hence size 13.
    a.InsertAt(12, 5);
    EXPECT_EQ(a.GetSize(), 13);
    EXPECT_EQ(a[11], 0u);
    a.RemoveAt(0, 2);
    EXPECT_EQ(a.GetSize(), 11);
    EXPECT_EQ(a[6], 7u);
    // Index 10 is the last of eleven elements, so one of the five asked for is removed.
    a.RemoveAt(10, 5); // only what exists goes
    EXPECT_EQ(a.GetSize(), 10);
    // Add answers the index of the new element, which is the size before the call.
    EXPECT_EQ(a.Add(4), 10);
    // The 4 has to arrive at the front although the insertion shifts the place it is read from.
    a.InsertAt(0, a[10]); // an element of the array itself
    EXPECT_EQ(a[0], 4u);

    CStringArray names;
    names.SetSize(2);
    EXPECT_TRUE(names[1].IsEmpty());
    names.SetAtGrow(3, "four");
    // Moves "four" from index 3 to 4, and the size from 4 to 5.
    names.InsertAt(1, "two");
    EXPECT_EQ(names.GetSize(), 5);
    EXPECT_STREQ(names[4], "four");
    CObArray objects;
    objects.SetSize(4);
    EXPECT_EQ(objects[3], nullptr);
}

TEST(Array, StoredFormsAreCountThenElements)
{
    CDWordArray dwords;
    dwords.Add(0x01020304);
    dwords.Add(5);
    // The count is a WORD, 2 here, and each element follows with its low byte first.
    EXPECT_EQ(Stored([&](CArchive& ar) { dwords.Serialize(ar); }), Bytes({2, 0, 4, 3, 2, 1, 5, 0, 0, 0}));
    CWordArray words;
    words.Add(0xBEEF);
    EXPECT_EQ(Stored([&](CArchive& ar) { words.Serialize(ar); }), Bytes({1, 0, 0xEF, 0xBE}));
    CStringArray strings;
    strings.Add("ab");
    strings.Add("");
    const auto stored = Stored([&](CArchive& ar) { strings.Serialize(ar); });
    EXPECT_EQ(stored, Bytes({2, 0, 2, 'a', 'b', 0}));
    CStringArray back;
    // Loading must replace this element, not add behind it: the size expected below is 2, not 3.
    back.Add("old");
    Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_STREQ(back[0], "ab");

    // 70,000 bytes take the long count form.
    CByteArray bytes;
    // 70000 is 0x00011170. The WORD 0xFFFF announces a DWORD count, so the header takes six bytes.
    bytes.SetSize(70000);
    // Marks the very last element, so a load that stops early is noticed.
    bytes[69999] = 0x5A;
    const auto big = Stored([&](CArchive& ar) { bytes.Serialize(ar); });
    ASSERT_EQ(big.size(), 6u + 70000u);
    EXPECT_EQ(std::vector<BYTE>(big.begin(), big.begin() + 6), Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    CByteArray bytesBack;
    Loaded(big, [&](CArchive& ar) { bytesBack.Serialize(ar); });
    EXPECT_EQ(bytesBack.GetSize(), 70000);
    EXPECT_EQ(bytesBack[69999], 0x5A);
}

TEST(Array, CountsLargerThanWhatIsLeftAreRefusedUnallocated)
{
    // Each claims some 32 million elements, with three bytes left.
    const auto huge = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 1, 2, 3});
    // The WORD 0xFFFF selects the long form and the next four bytes give the count 0xF0FFFFFF. The
    // same bytes serve arrays of fixed-size elements, strings and objects, and a map.
    CDWordArray dwords;
    EXPECT_EQ(
        ArchiveCause([&] { Loaded(huge, [&](CArchive& ar) { dwords.Serialize(ar); }); }), CArchiveException::endOfFile);
    CStringArray strings;
    EXPECT_EQ(ArchiveCause([&] { Loaded(huge, [&](CArchive& ar) { strings.Serialize(ar); }); }),
        CArchiveException::endOfFile);
    CObArray objects;
    EXPECT_EQ(ArchiveCause([&] { Loaded(huge, [&](CArchive& ar) { objects.Serialize(ar); }); }),
        CArchiveException::endOfFile);
    CMapStringToString map;
    EXPECT_EQ(
        ArchiveCause([&] { Loaded(huge, [&](CArchive& ar) { map.Serialize(ar); }); }), CArchiveException::endOfFile);
    // Three dwords announced, two present.
    EXPECT_EQ(ArchiveCause([&] {
        // Three dwords need 12 bytes, and 8 follow the count.
        Loaded(Bytes({3, 0, 1, 0, 0, 0, 2, 0, 0, 0}), [&](CArchive& ar) { dwords.Serialize(ar); });
    }),
        CArchiveException::endOfFile);
}

TEST(Array, PointersAndOwningValuesHaveNoStoredForm)
{
    // True only for CNotSupportedException. Any other exception leaves the lambda and fails the
    // test.
    auto refused = [](CObject& collection) {
        try {
            Stored([&](CArchive& ar) { collection.Serialize(ar); });
        } catch (CNotSupportedException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    int x = 0;
    CPtrArray pointers;
    // At least one element is needed, since the refusal depends on a count above 0.
    pointers.Add(&x);
    EXPECT_TRUE(refused(pointers));
    CArray<int*, int*> typed;
    typed.Add(&x);
    EXPECT_TRUE(refused(typed));
    // A std::string manages its own memory, so its raw bytes would be useless in an archive.
    CArray<std::string> owning;
    owning.Add("text");
    EXPECT_TRUE(refused(owning));
    // With no element left there is nothing to refuse, and the empty array can be stored.
    owning.RemoveAll();
    EXPECT_FALSE(refused(owning));
}

TEST(List, PositionsWalkAndEdit)
{
    CStringList list;
    // This position is used again after three insertions, so it must stay valid while its
    // neighbours change.
    const POSITION b = list.AddTail("b");
    list.AddHead("a");
    list.InsertAfter(b, "d");
    list.InsertBefore(list.Find("d"), "c");
    std::string walked;
    // The loop has no step of its own: GetNext moves the position on and makes it null after the
    // last element.
    for (POSITION p = list.GetHeadPosition(); p;)
        walked += list.GetNext(p);
    EXPECT_EQ(walked, "abcd");
    walked.clear();
    for (POSITION p = list.GetTailPosition(); p;)
        walked += list.GetPrev(p);
    EXPECT_EQ(walked, "dcba");
    EXPECT_EQ(list.FindIndex(2), list.Find("c"));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    // Leaves a, c, d, so index 1 is now "c". Taking the head and the tail then leaves that one
    // alone.
    list.RemoveAt(b);
    EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "c");
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "d");
    EXPECT_EQ(list.GetCount(), 1);

    CStringList copy;
    CStringList stored;
    stored.AddTail("x");
    stored.AddTail("yz");
    Loaded(Stored([&](CArchive& ar) { stored.Serialize(ar); }), [&](CArchive& ar) { copy.Serialize(ar); });
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_STREQ(copy.GetTail(), "yz");
}

TEST(Map, StringKeysStayFastFarBeyondTheAskedSize)
{
    CMapStringToPtr map;
    // Asks for a table far too small for the 100,000 keys that follow.
    map.InitHashTable(10);
    CString key;
    for (int i = 0; i < 100000; ++i) {
        key.Format("dir%d\\", i);
        // i + 1 keeps every value non-null; "dir77777\" therefore holds 77778.
        map.SetAt(key, reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1)));
    }
    EXPECT_EQ(map.GetCount(), 100000);
    // The table must have grown by itself, to fewer than two keys per bucket on average.
    EXPECT_GT(map.GetHashTableSize(), 50000u);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("dir77777\\", value));
    EXPECT_EQ(value, reinterpret_cast<void*>(77778));
    // Keys differ by case. Other letters in the same name must not match.
    EXPECT_FALSE(map.Lookup("DIR77777\\", value));
    EXPECT_TRUE(map.RemoveKey("dir5\\"));
    EXPECT_FALSE(map.RemoveKey("dir5\\"));

    // Every pair is visited once, and the pair just visited may be removed.
    int visited = 0;
    CString k;
    for (POSITION p = map.GetStartPosition(); p;) {
        // Moves p on before the pair is removed, so the removal does not disturb the walk.
        map.GetNextAssoc(p, k, value);
        ++visited;
        map.RemoveKey(k);
    }
    // One fewer than was entered, because "dir5\" was removed before the walk.
    EXPECT_EQ(visited, 99999);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(Map, IntegerKeysAndStoredForms)
{
    CMapWordToOb objects;
    CMapPtrToPtr pointers;
    // Indexing with a key that is not there yet adds it.
    pointers[reinterpret_cast<void*>(12)] = reinterpret_cast<void*>(34);
    void* found = nullptr;
    EXPECT_TRUE(pointers.Lookup(reinterpret_cast<void*>(12), found));
    EXPECT_EQ(found, reinterpret_cast<void*>(34));
    CObject* none = nullptr;
    EXPECT_FALSE(objects.Lookup(7, none));

    CMapStringToString names;
    names.SetAt("label", "DISC");
    // The count 1 as a WORD, then the key and its value, each with a length byte in front: 2 + 6 +
    // 5 bytes.
    EXPECT_EQ(Stored([&](CArchive& ar) { names.Serialize(ar); }),
        Bytes({1, 0, 5, 'l', 'a', 'b', 'e', 'l', 4, 'D', 'I', 'S', 'C'}));
    CMapStringToString back;
    Loaded(Stored([&](CArchive& ar) { names.Serialize(ar); }), [&](CArchive& ar) { back.Serialize(ar); });
    CString value;
    EXPECT_TRUE(back.Lookup("label", value));
    EXPECT_STREQ(value, "DISC");
}
