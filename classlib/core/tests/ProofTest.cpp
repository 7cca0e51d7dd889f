// A graph of objects whose classes only a library loaded at run time knows, through a file on disk
// and back: shared objects stay shared beyond 32,767 objects, and every cut of the archive is refused
// with an exception that this program catches.
#include <windows.h>

#include <classlib/core.h>

#include "ArchiveHelpers.h"
#include "Shapes.h"

#include <testkit/TempDir.h>

#include <gtest/gtest.h>

namespace {

CObject* LoadGraph(std::vector<BYTE> bytes)
{
    CObject* graph = nullptr;
    Loaded(std::move(bytes), [&](CArchive& ar) { ar >> graph; });
    return graph;
}

} // namespace

TEST(Proof, LargeSharedGraphRoundTripsThroughAFile)
{
    ShapesLibrary shapes;
    ASSERT_TRUE(shapes.Loaded());
    // Objects and classes share the index: 40,000 nodes and their class take it far past 0x7FFF,
    // and the class of the two marks at the end is first met there.
    constexpr int kNodes = 40000;
    CObject* graph = shapes.make(kNodes);
    ASSERT_EQ(shapes.check(graph, kNodes), 1);

    testkit::TempDir dir;
    const std::string path = dir.File("graph.arc");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << graph;
        ar.Close();
        file.Close();
    }
    shapes.free(graph);

    CObject* back = nullptr;
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        ar >> back;
        ar.Close();
        EXPECT_EQ(file.GetPosition(), file.GetLength());
    }
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, "CShapeGroup");
    EXPECT_EQ(shapes.check(back, kNodes), 1);
    shapes.free(back);

    // The second mark names its class by the long form: WORD 0x7FFF, then the index with bit 31 set.
    const std::string bytes = testkit::ReadFile(path);
    ASSERT_GT(bytes.size(), 10u);
    const std::string tail = bytes.substr(bytes.size() - 8);
    EXPECT_EQ(static_cast<BYTE>(tail[0]), 0xFF);
    EXPECT_EQ(static_cast<BYTE>(tail[1]), 0x7F);
    EXPECT_EQ(static_cast<BYTE>(tail[5]), 0x80);
    EXPECT_EQ(static_cast<BYTE>(tail[6]), 0x01); // its value, 0xA001
    EXPECT_EQ(static_cast<BYTE>(tail[7]), 0xA0);
}

TEST(Proof, EveryCutOfTheArchiveIsRefused)
{
    ShapesLibrary shapes;
    ASSERT_TRUE(shapes.Loaded());
    constexpr int kNodes = 40;
    CObject* graph = shapes.make(kNodes);
    const auto bytes = Stored([&](CArchive& ar) { ar << graph; });
    shapes.free(graph);

    CObject* whole = LoadGraph(bytes);
    ASSERT_EQ(shapes.check(whole, kNodes), 1);
    shapes.free(whole);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const int cause
            = ArchiveCause([&] { shapes.free(LoadGraph(std::vector<BYTE>(bytes.begin(), bytes.begin() + cut))); });
        ASSERT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut << " of " << bytes.size();
    }
}

TEST(Proof, CutsOfTheLargeArchiveAreRefused)
{
    ShapesLibrary shapes;
    ASSERT_TRUE(shapes.Loaded());
    constexpr int kNodes = 33000;
    CObject* graph = shapes.make(kNodes);
    const auto bytes = Stored([&](CArchive& ar) { ar << graph; });
    shapes.free(graph);

    // Cuts spread over the whole archive, and every cut of its last hundred bytes, where the long
    // index forms lie.
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 40)
        cuts.push_back(cut);
    for (size_t cut = bytes.size() - 100; cut < bytes.size(); ++cut)
        cuts.push_back(cut);
    for (size_t cut : cuts) {
        const int cause
            = ArchiveCause([&] { shapes.free(LoadGraph(std::vector<BYTE>(bytes.begin(), bytes.begin() + cut))); });
        ASSERT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut << " of " << bytes.size();
    }
}
