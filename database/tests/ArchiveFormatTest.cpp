// The layout archive read back by an independent reader written from the format alone, for both
// forms of the path tree, against `find` over the folder the layout was built from.
#include "Layout.h"

#include <classlib/CWinApp.h>
#include <testkit/HostPath.h>
#include <testkit/Judge.h>
#include <testkit/ScratchKey.h>
#include <testkit/TempDir.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

using namespace layouttest;

namespace {

CWinApp g_app("LayoutArchiveTests");

std::string ReaderScript()
{
    // The build names the source folder as the host sees it.
    return std::string(SOURCE_DIR) + "/tests/archive_reader.py";
}

// Adds a folder of the disk to a layout directory, subfolders included.
void AddFolder(Database& db, DNode* dir, const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        CString n(name.c_str());
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DNode* sub = nullptr;
            ASSERT_EQ(dir->AddNode(n, &sub, 0), 1);
            AddFolder(db, sub, folder + "\\" + name);
        } else {
            FileParams p = File(name.c_str(), static_cast<int>(found.nFileSizeLow), (folder + "\\" + name).c_str());
            ASSERT_EQ(dir->AddFile(&p, 0, nullptr, nullptr), 1);
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

std::string WriteArchive(Database& db, const testkit::TempDir& dir, const char* name)
{
    std::vector<BYTE> bytes = Save(db);
    std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
}

struct ArchiveFormat : ::testing::Test {
    testkit::ScratchKey scratch;
    void SetUp() override
    {
        std::string key = scratch.Path().substr(std::string("Software\\").size());
        g_app.SetRegistryKey(key.c_str());
    }
    void Version(int word) { g_app.WriteProfileInt("Advanced", "NoMFCSerialization", word); }
};

} // namespace

TEST_F(ArchiveFormat, AnIndependentReaderListsWhatFindLists)
{
    testkit::TempDir tree;
    const char* files[][2] = {{"a.txt", "hello"}, {"Read Me.doc", "x"}, {"sub\\one.bin", "12345678"},
        {"sub\\deeper\\two", ""}, {"sub\\deeper\\Three.dat", "three bytes and more"}, {"z\\last", "!"}};
    for (const char* dir : {"sub", "sub\\deeper", "z", "empty"})
        CreateDirectoryA(tree.File(dir).c_str(), nullptr);
    for (auto& f : files)
        tree.Write(f[0], f[1]);
    auto db = NewLayout();
    AddFolder(*db, db->GetRootNode(), tree.Path());

    auto expected = testkit::RunJudge("cd " + testkit::Quote(testkit::HostPath(tree.Path()))
        + " && find . -type f -printf '%P\\t%s\\n' | tr / '\\\\' | sort");
    ASSERT_EQ(expected.exitCode, 0);
    testkit::TempDir out;
    for (int version : {1, 0}) {
        Version(version);
        std::string archive = WriteArchive(*db, out, version ? "v1.lay" : "v0.lay");
        auto listed = testkit::RunJudge("python3 " + testkit::Quote(ReaderScript()) + " "
            + testkit::Quote(testkit::HostPath(archive)) + " 2>/dev/null | sort");
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        // Paths and sizes as find sees them; each source is the file's own path on the disk.
        std::istringstream lines(listed.output);
        std::string line, pathsAndSizes;
        while (std::getline(lines, line)) {
            std::string path = line.substr(0, line.find('\t'));
            std::string rest = line.substr(line.find('\t') + 1);
            std::string size = rest.substr(0, rest.find('\t'));
            std::string source = rest.substr(rest.find('\t') + 1);
            EXPECT_EQ(source, tree.Path() + "\\" + path) << "version " << version;
            pathsAndSizes += path + "\t" + size + "\n";
        }
        EXPECT_EQ(pathsAndSizes, expected.output) << "version " << version;
        // The class library loads both forms alike.
        auto loaded = Load(Save(*db));
        EXPECT_EQ(Walk(*loaded), Walk(*db));
    }
}

TEST_F(ArchiveFormat, AnyNonzeroProfileValueWritesVersionOne)
{
    Version(2);
    auto db = NewLayout();
    std::vector<BYTE> bytes = Save(*db);
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 1);
    EXPECT_NO_THROW(Load(bytes));
}

TEST_F(ArchiveFormat, ARootOnlyLayoutHasTheLengthTheFormatGives)
{
    Version(1);
    auto db = NewLayout();
    CString name0, name1;
    db->GetFamily0Ptr()->GetName(name0);
    db->GetFixedFamilyPtr()->GetName(name1);
    testkit::TempDir out;
    std::string archive = WriteArchive(*db, out, "root.lay");
    auto read = testkit::RunJudge("python3 " + testkit::Quote(ReaderScript()) + " "
        + testkit::Quote(testkit::HostPath(archive)) + " 2>&1 >/dev/null");
    ASSERT_EQ(read.exitCode, 0) << read.output;
    long names = name0.GetLength() + name1.GetLength();
    EXPECT_NE(read.output.find("#image-at\t" + std::to_string(151 + names)), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("#length\t" + std::to_string(524642 + names)), std::string::npos) << read.output;
}

TEST_F(ArchiveFormat, TheImageGrowsAStepAfter4288Records)
{
    Version(1);
    auto db = NewLayout();
    DNode* root = db->GetRootNode();
    for (int i = 1; i < 4288; ++i) {
        FileParams p = File(("f" + std::to_string(i)).c_str(), i);
        root->AddFile(&p, 0, nullptr, nullptr);
    }
    auto imageLength = [&] {
        std::vector<BYTE> bytes = Save(*db);
        testkit::TempDir out;
        std::string archive = out.Write("n.lay", std::string(bytes.begin(), bytes.end()));
        auto read = testkit::RunJudge("python3 " + testkit::Quote(ReaderScript()) + " "
            + testkit::Quote(testkit::HostPath(archive)) + " 2>&1 >/dev/null");
        EXPECT_EQ(read.exitCode, 0) << read.output;
        size_t at = read.output.find("#image-at\t");
        long imageAt = std::stol(read.output.substr(at + 10));
        uint32_t length;
        std::memcpy(&length, bytes.data() + imageAt - 4, 4);
        return length;
    };
    EXPECT_EQ(imageLength(), 524288u);
    FileParams p = File("one more", 1);
    root->AddFile(&p, 0, nullptr, nullptr);
    EXPECT_EQ(imageLength(), 1048576u);
}
