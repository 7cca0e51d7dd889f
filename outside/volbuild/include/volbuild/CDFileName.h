#pragma once
// The parts of a disc name and the errors raised while fitting a name to a file system. A version
// is a ";" followed by a decimal number, possibly negative, at the very end of the name; any other
// ";" is an ordinary (and in most file systems invalid) character.

#include <cstdint>
#include <string>

namespace volbuild {

class CDFileName {
public:
    enum Error : uint16_t { kTooLong = 1, kInvalidChars = 2, kBadVersion = 4 };

    virtual ~CDFileName() = default;

    bool AnyError() const { return m_errors != 0; }
    bool Has(Error e) const { return (m_errors & e) != 0; }
    uint16_t GetStatusWord() const { return m_errors; }

    // Splits name into its name part (left in name), its extension (after the last '.') and its
    // version (0 when there is none).
    static void GetFileNameComponents(std::string& name, std::string& extension, short* version);
    // Removes a trailing version from text into version and returns true; without one returns
    // false, leaves text alone and sets version to 0. Values saturate at five digits.
    static bool SplitVersion(std::string& text, long* version);

protected:
    void Raise(Error e) { m_errors = uint16_t(m_errors | e); }
    void Reset() { m_errors = 0; }

private:
    uint16_t m_errors = 0;
};

} // namespace volbuild
