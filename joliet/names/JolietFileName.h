#pragma once
// A name fitted to the Joliet volume: at most 63 UCS-2 characters in name and extension (64 with
// the dot), and at most 64 bytes as the full name is stored, version included; no control
// characters nor * / : ; ? \; no leading or trailing blanks; a trailing ";" and number is a version.

#include "volbuild/CDFileName.h"

#include <string>

namespace joliet {

class JolietFileName : public volbuild::CDFileName {
public:
    enum Flags { kReplaceInvalid = 0x01, kVersionAllowed = 0x10 };
    static constexpr size_t kMaxChars = 63; // name part and extension, without the dot
    static constexpr size_t kMaxStoredBytes = 64; // the full name with its version, as ANSI bytes

    JolietFileName(const std::string& name, short version, int flags) { SetName(name, version, flags); }

    // Fits name; true when this call raised no error.
    bool SetName(const std::string& name, short version, int flags);
    // The full name, with ";" and the version when there is one.
    std::string GetFullName() const;
    short Version() const { return m_version; }

    // Replaces every character Joliet does not allow by '_'; true when nothing was replaced.
    static bool ReplaceInvalidChars(std::string& text);

private:
    std::string m_name; // name part and extension, joined by the dot
    short m_version = 0;
};

// The checks and repairs the file system offers its host for names of files and directories.
bool IsFileNameValid(const std::string& name);
bool IsDirNameValid(const std::string& name);
// In place; the result always passes the matching check.
void MakeFileNameValid(std::string& name);
void MakeDirNameValid(std::string& name);
// True for a short printable ASCII name that both Make functions keep as it is, found without
// converting it; false says nothing.
bool IsPlainName(const std::string& name);

// The identifier a file's directory record carries: the name, a "." when its name part holds
// none, and ";1" when versions are added and the name has none of its own. A version the name
// already carries stays, behind the dot.
std::string FileIdentifier(const std::string& name, bool addVersion);
// The same into out, whose block is reused: the passes build one for every file.
void FileIdentifier(const std::string& name, bool addVersion, std::string& out);

} // namespace joliet
