#pragma once
// A registry key of its own under HKEY_CURRENT_USER\Software\SuiteTests, deleted with all its
// values and subkeys when the object goes. Windows build only.
#include <string>

namespace testkit {

class ScratchKey {
public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // The key's path below HKEY_CURRENT_USER.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testkit
