// The deliverables' folder runs as it stands when copied to another machine: every program and library
// in it imports only Windows' own libraries and those beside it, and nothing in it exists only for tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two parent steps lead from the program to the folder above its own: C:\build\tests\t.exe gives
// C:\build\bin.
fs::path DeliverablesFolder()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path().parent_path() / "bin";
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Subtracting after the first check avoids the wrap-around that offset + sizeof(T) could suffer
// with a huge offset from a damaged file. Copying the bytes also spares the caller any concern
// about alignment.
template<typename T> bool ReadAt(const std::vector<char>& image, size_t offset, T& out)
{
    if (offset > image.size() || image.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, image.data() + offset, sizeof(T));
    return true;
}

// The names in a PE file's import directory, read from the file itself so that nothing is loaded.
// An empty list with ok == false means the file is not a readable PE image.
std::vector<std::string> ImportedNames(const fs::path& file, bool& ok)
{
    ok = false;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadAt(image, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE
        || !ReadAt(image, static_cast<size_t>(dos.e_lfanew), nt) || nt.Signature != IMAGE_NT_SIGNATURE
        || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        return {};
    // The section headers follow the optional header, whose length comes from the file header and
    // not from the size of the structure.
    const size_t sections = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader)
        + nt.FileHeader.SizeOfOptionalHeader;
    // Translates an address in the loaded image to a position in the file through the section that
    // holds it. For a section at 0x1000 with its data at 0x400 in the file, 0x1234 becomes 0x634.
    auto fileOffset = [&](uint32_t rva, size_t& out) {
        for (unsigned i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            if (!ReadAt(image, sections + i * sizeof s, s))
                return false;
            // Either size can be the larger one: file data is padded to the file alignment, while
            // the virtual size may include zeros that the file does not store.
            const uint32_t size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < size) {
                out = s.PointerToRawData + (rva - s.VirtualAddress);
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> names;
    const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    size_t at = 0;
    // An image without an import directory is valid and simply imports nothing, so this empty list
    // comes with ok set.
    if (dir.VirtualAddress == 0) {
        ok = true;
        return names;
    }
    if (!fileOffset(dir.VirtualAddress, at))
        return {};
    // The table carries no count; a descriptor with a zero Name ends it.
    for (IMAGE_IMPORT_DESCRIPTOR d; ReadAt(image, at, d) && d.Name != 0; at += sizeof d) {
        size_t nameAt = 0;
        if (!fileOffset(d.Name, nameAt))
            return {};
        std::string name;
        while (nameAt < image.size() && image[nameAt] != 0 && name.size() < 260)
            name += image[nameAt++];
        names.push_back(name);
    }
    ok = true;
    return names;
}

// Judged by the machine that runs the test: a file of that name in its system folder is enough.
bool IsWindowsOwn(const std::string& dll)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    return fs::exists(fs::path(system) / dll);
}

} // namespace

TEST(Deliverables, ImportOnlyWindowsOwnLibrariesAndTheirNeighbours)
{
    const fs::path bin = DeliverablesFolder();
    ASSERT_TRUE(fs::is_directory(bin)) << bin.string();
    // The neighbours are gathered before the first image is examined, since a library may be
    // listed after the program that imports it.
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(bin))
        beside.insert(Lower(entry.path().filename().string()));

    int images = 0;
    std::set<std::string> seen;
    for (const auto& entry : fs::directory_iterator(bin)) {
        const std::string ext = Lower(entry.path().extension().string());
        if (ext != ".exe" && ext != ".dll")
            continue;
        bool ok = false;
        const auto names = ImportedNames(entry.path(), ok);
        ASSERT_TRUE(ok) << entry.path().filename().string() << " is not a readable 32-bit image";
        ++images;
        for (const auto& dll : names) {
            seen.insert(Lower(dll));
            EXPECT_TRUE(beside.count(Lower(dll)) || IsWindowsOwn(dll))
                << entry.path().filename().string() << " imports " << dll
                << ", which is neither beside it nor Windows' own";
        }
    }
    // These checks keep the test from passing on nothing: a nearly empty folder, or a reader that
    // found no names, would satisfy the loop above.
    EXPECT_GE(images, 10);
    EXPECT_TRUE(seen.count("kernel32.dll") && seen.count("classlib.dll")) << "the import tables were not read";
}

TEST(Deliverables, HoldNothingThatOnlyTestsUse)
{
    for (const auto& entry : fs::directory_iterator(DeliverablesFolder())) {
        const std::string name = Lower(entry.path().filename().string());
        EXPECT_EQ(name.find("test"), std::string::npos)
            << name << " lies among the deliverables (a copy left by an older build can be deleted)";
    }
}
