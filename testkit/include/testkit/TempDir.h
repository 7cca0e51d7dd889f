#pragma once
// A folder of its own for one test, removed with everything in it when the object goes.
#include <string>

namespace testkit {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder as the program under test names it (a Windows path in the Windows build).
    const std::string& Path() const { return m_path; }
    // A file or folder inside it; nothing is created.
    std::string File(const std::string& name) const;
    // Writes bytes to a file inside it and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// Reads a whole file; an unreadable file fails the calling test.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

} // namespace testkit
