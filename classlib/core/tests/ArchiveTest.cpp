// CArchive: the stored forms of values, strings and objects, and refusal of malformed archives.
#include <classlib/core.h>

#include "ArchiveHelpers.h"

#include <gtest/gtest.h>

namespace {

// Its stored data is a single WORD, so each leaf adds exactly two bytes to the expected layouts.
class CArcLeaf : public CObject {
    DECLARE_SERIAL(CArcLeaf)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            ar >> m_value;
        }
    }
    WORD m_value = 0;
};
// The schema, here 1, is part of the stored class header; the NewClass calls below must name the
// same number.
IMPLEMENT_SERIAL(CArcLeaf, CObject, 1)

class CArcTriple : public CObject {
    DECLARE_SERIAL(CArcTriple)
public:
    ~CArcTriple() override
    {
        // Two members may point to one shared leaf, which must be deleted once only.
        if (m_b != m_a)
            delete m_b;
        delete m_a;
        delete m_c;
    }
    // The order of the four members is the stored layout that the tests spell out byte by byte.
    // m_none stays null to show how a null pointer is stored.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_a << m_b << m_c << m_none;
        else
            ar >> m_a >> m_b >> m_c >> m_none;
    }
    CArcLeaf* m_a = nullptr;
    CArcLeaf* m_b = nullptr;
    CArcLeaf* m_c = nullptr;
    CArcLeaf* m_none = nullptr;
};
IMPLEMENT_SERIAL(CArcTriple, CObject, 5)

std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<BYTE> Text(const std::string& s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

// WORD 0xFFFF, WORD schema, WORD name length, the name.
std::vector<BYTE> NewClass(int schema, const std::string& name)
{
    // Schema 5 with "CArcTriple" gives FF FF 05 00 0A 00 and the ten letters. The high byte of the
    // length is fixed at 0, so names must stay below 256 characters.
    return Concat({Bytes({0xFF, 0xFF, schema & 0xFF, schema >> 8, static_cast<int>(name.size()), 0}), Text(name)});
}

// The caller owns the result. A refused archive leaves by exception, so nothing is returned then.
CObject* LoadTriple(const std::vector<BYTE>& bytes)
{
    CObject* result = nullptr;
    Loaded(bytes, [&](CArchive& ar) { result = ar.ReadObject(RUNTIME_CLASS(CArcTriple)); });
    return result;
}

} // namespace

TEST(Archive, ValuesAreLittleEndian)
{
    const auto bytes = Stored([](CArchive& ar) {
        ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<DWORD>(0x04050607)
           << static_cast<LONG>(-2) << 3 << 2.5 << 1.5f;
    });
    // 15 bytes of integers, low byte first, with -2 as FE FF FF FF. Then come 2.5 as a double,
    // 0x4004000000000000, and 1.5 as a float, 0x3FC00000.
    EXPECT_EQ(bytes,
        Concat({Bytes({1, 3, 2, 7, 6, 5, 4, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}), Bytes({0, 0, 0, 0, 0, 0, 4, 0x40}),
            Bytes({0, 0, 0xC0, 0x3F})}));
    Loaded(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        DWORD dw;
        LONG l;
        int i;
        double d;
        float f;
        ar >> b >> w >> dw >> l >> i >> d >> f;
        EXPECT_EQ(b, 1);
        EXPECT_EQ(w, 0x0203);
        EXPECT_EQ(dw, 0x04050607u);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(i, 3);
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(f, 1.5f);
        // The seven reads used up all 27 bytes, so one more BYTE must fail.
        EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
    });
}

TEST(Archive, StringLengthsTakeTheirThreeForms)
{
    struct Case {
        size_t length;
        std::vector<BYTE> header;
    };
    // The lengths sit on both sides of each change of form: one byte up to 254, 0xFF and a WORD up
    // to 65534, then 0xFF, 0xFFFF and a DWORD. 70000 is 0x00011170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, Bytes({0})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65534, Bytes({0xFF, 0xFE, 0xFF})},
        {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'a');
        // A different last letter shows a lost or shifted end. The empty text is left out because
        // it has no last character.
        if (c.length)
            text.back() = 'z';
        const auto bytes = Stored([&](CArchive& ar) { ar << CString(text); });
        ASSERT_EQ(bytes.size(), c.header.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.header.size()), c.header) << c.length;
        // Starts with a value, so the load must replace it, even with an empty string.
        CString back("previous");
        Loaded(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.Str(), text) << c.length;
    }
    // A length beyond the end is refused before the string is made.
    CString s;
    EXPECT_EQ(ArchiveCause([&] {
        // The long form claims 0x7FFFFFF0 characters while a single one follows.
        Loaded(Bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a'}), [&](CArchive& ar) { ar >> s; });
    }),
        CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] {
        Loaded(Bytes({5, 'a', 'b'}), [&](CArchive& ar) { ar >> s; });
    }),
        CArchiveException::endOfFile);
}

TEST(Archive, ObjectsAreFramedWithSharedIndexes)
{
    CArcTriple triple;
    triple.m_a = new CArcLeaf;
    triple.m_a->m_value = 0x1111;
    // The same leaf twice: its second appearance must be stored as a reference, not as another
    // object.
    triple.m_b = triple.m_a;
    triple.m_c = new CArcLeaf;
    triple.m_c->m_value = 0x2222;
    // After the first leaf's data, m_b is the WORD 4, a reference to that leaf. m_c is the class
    // tag 0x8003, the high bit plus class index 3, followed by its own data. m_none is the WORD 0.
    const auto bytes = Stored([&](CArchive& ar) { ar << &triple; });
    // Index 1 the class CArcTriple, 2 the triple, 3 the class CArcLeaf, 4 the first leaf, 5 the second.
    EXPECT_EQ(bytes,
        Concat({NewClass(5, "CArcTriple"), NewClass(1, "CArcLeaf"), Bytes({0x11, 0x11}), Bytes({4, 0}),
            Bytes({0x03, 0x80, 0x22, 0x22}), Bytes({0, 0})}));

    CObject* loaded = LoadTriple(bytes);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CArcTriple)));
    auto* back = static_cast<CArcTriple*>(loaded);
    // Compares the pointers, not the values: sharing must survive the round trip.
    EXPECT_EQ(back->m_a, back->m_b);
    EXPECT_EQ(back->m_a->m_value, 0x1111);
    EXPECT_EQ(back->m_c->m_value, 0x2222);
    EXPECT_EQ(back->m_none, nullptr);
    delete back;
}

TEST(Archive, MalformedObjectsAreRefused)
{
    // In the cases built on this header, the class takes index 1 and its object index 2, so index
    // 9 is not yet given out, 1 is no object and 2 is no class.
    const auto triple = NewClass(5, "CArcTriple");
    const auto leaf = NewClass(1, "CArcLeaf");
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int cause;
    };
    // The long reference is the WORD 0x7FFF followed by a DWORD, here 0x00012345. The name length
    // 0x4000 is far above the 64 that CRuntimeClass::Load accepts. In "object of the wrong class",
    // m_b refers to index 2, the triple itself, where a leaf is expected.
    const Case cases[] = {
        {"unknown class", NewClass(5, "CNoSuchClass"), CArchiveException::badClass},
        {"other schema", NewClass(4, "CArcTriple"), CArchiveException::badSchema},
        {"class without a stored form", NewClass(0xFFFF, "CException"), CArchiveException::badClass},
        {"class of another kind", Concat({leaf, Bytes({1, 0})}), CArchiveException::badClass},
        {"name too long", Bytes({0xFF, 0xFF, 5, 0, 0, 0x40, 'C'}), CArchiveException::badClass},
        {"empty name", Bytes({0xFF, 0xFF, 5, 0, 0, 0}), CArchiveException::badClass},
        {"reference ahead", Concat({triple, Bytes({9, 0})}), CArchiveException::badIndex},
        {"long reference ahead", Concat({triple, Bytes({0xFF, 0x7F, 0x45, 0x23, 0x01, 0x00})}),
            CArchiveException::badIndex},
        {"class tag naming an object", Concat({triple, Bytes({0x02, 0x80})}), CArchiveException::badIndex},
        {"object reference naming a class", Concat({triple, Bytes({1, 0})}), CArchiveException::badIndex},
        {"class tag of index 0", Bytes({0x00, 0x80}), CArchiveException::badIndex},
        {"object of the wrong class", Concat({triple, leaf, Bytes({1, 0}), Bytes({2, 0})}),
            CArchiveException::badClass},
        {"cut inside the class name", Bytes({0xFF, 0xFF, 5, 0, 10, 0, 'C', 'A'}), CArchiveException::endOfFile},
        {"cut inside the data", Concat({triple, leaf, Bytes({0x11})}), CArchiveException::endOfFile},
        {"nothing", Bytes({}), CArchiveException::endOfFile},
    };
    // If a load succeeds against expectation, the object is deleted and ArchiveCause answers -1,
    // so the case fails under its own name.
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveCause([&] { delete LoadTriple(c.bytes); }), c.cause) << c.what;
}

TEST(Archive, DirectionIsChecked)
{
    CMemFile file;
    {
        // The inner scope ends this archive before the file's length is looked at.
        CArchive ar(&file, CArchive::store);
        WORD w;
        EXPECT_EQ(ArchiveCause([&] { ar >> w; }), CArchiveException::writeOnly);
        // Written after the refused read, to show that the archive still stores.
        ar << static_cast<WORD>(7);
    }
    EXPECT_EQ(file.GetLength(), 2u); // the destructor stored what was written
    // Storing left the position at the end of the file; loading has to begin at the start.
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { ar << static_cast<WORD>(1); }), CArchiveException::readOnly);
}
