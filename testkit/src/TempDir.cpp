#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace testkit {
namespace {

// scripts/test points SUITE_TEST_TMP at a folder in the build tree, which judges see under the
// same name; otherwise the system's temporary folder is used.
fs::path TempRoot()
{
    if (const char* root = std::getenv("SUITE_TEST_TMP"); root && *root)
        return fs::path(root);
    return fs::temp_directory_path();
}

unsigned long ProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

} // namespace

TempDir::TempDir()
{
    // Wine hands out process ids again within one run, so a name is taken only by the process
    // that really made the folder; one left behind by another process is never reused.
    static std::atomic<unsigned> serial {0};
    fs::path dir;
    do {
        std::ostringstream name;
        name << "t" << ProcessId() << "_" << serial++;
        dir = TempRoot() / name.str();
    } while (!fs::create_directories(dir));
    m_path = dir.string();
}

TempDir::~TempDir()
{
    // Files extracted from a disc image arrive read-only, and Windows deletes no read-only entry.
    std::error_code walk, ignored;
    for (auto entry = fs::recursive_directory_iterator(m_path, walk);
         !walk && entry != fs::recursive_directory_iterator(); entry.increment(walk))
        fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const
{
    return (fs::path(m_path) / name).string();
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string path = File(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out.good()) << "could not write " << path;
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "could not read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

} // namespace testkit
