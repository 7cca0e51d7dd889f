/*
 * Fits names to the Joliet limits and builds the identifiers of directory records. A name is taken
 * apart into name part, extension and version, cut and mended, then joined again. Characters are
 * counted and cut in UCS-2, while the stored size is counted in ANSI bytes, so text passes through
 * the code page both ways. The checks run a name through SetName and look for errors; the repairs
 * take its output and check that once more, with "_" as the last resort.
 */
#include "JolietFileName.h"

#include "CodePage.h"

#include <algorithm>

namespace joliet {
namespace {

// Code units up to 0x5C that Joliet names may not hold; all above are allowed.
bool IsAllowed(char16_t c)
{
    if (c > 0x5C)
        return true;
    return c >= 0x20 && c != u'*' && c != u'/' && c != u':' && c != u';' && c != u'?' && c != u'\\';
}

void TrimBlanks(std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Cuts in UCS-2 units, so that a double-byte ANSI character is not split. Text that already fits
// comes back without a round trip through the code page.
std::string Left(const std::string& text, size_t chars)
{
    const std::u16string wide = ToUcs2(text);
    return chars >= wide.size() ? text : FromUcs2(wide.substr(0, chars));
}

size_t Chars(const std::string& text)
{
    return ToUcs2(text).size();
}

std::string Join(const std::string& name, const std::string& extension)
{
    return extension.empty() ? name : name + "." + extension;
}

} // namespace

bool JolietFileName::ReplaceInvalidChars(std::string& text)
{
    std::u16string wide = ToUcs2(text);
    bool clean = true;
    for (char16_t& c : wide)
        if (!IsAllowed(c)) {
            c = u'_';
            clean = false;
        }
    // Text with nothing to replace is left untouched, so it is spared the conversion back, which
    // can lose characters. The replacement is one for one and keeps the character count.
    if (!clean)
        text = FromUcs2(wide);
    return clean;
}

bool JolietFileName::SetName(const std::string& name, short version, int flags)
{
    Reset();
    m_name.clear();
    std::string s = name;
    if (!s.empty() && (s.front() == ' ' || s.back() == ' '))
        TrimBlanks(s);

    // The version comes off first; otherwise it would count as part of the extension behind the
    // last dot.
    long parsed = 0;
    const bool hasVersion = SplitVersion(s, &parsed);
    std::string extension;
    // The last dot divides: "a.b.c" gives "a.b" and "c". Join puts the dot back only before a
    // non-empty extension, so "name." ends up as "name".
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos) {
        extension = s.substr(dot + 1);
        s.erase(dot);
    }

    // The extension gives way first but keeps at least 5 characters, then the name part takes what
    // is left. With 50 and 20 characters the extension is cut to 13; with 70 and 10 it is cut to 5
    // and the name part to 58. Both come to 63.
    if (Chars(s) + Chars(extension) > kMaxChars) {
        Raise(kTooLong);
        if (Chars(extension) > 5)
            extension = Left(extension, std::max<size_t>(5, kMaxChars - std::min(Chars(s), kMaxChars)));
        if (Chars(s) + Chars(extension) + 1 > kMaxChars + 1)
            s = Left(s, kMaxChars - std::min(Chars(extension), kMaxChars));
    }

    // This must follow the version split, or the ";" before the version would be turned into "_".
    if (flags & kReplaceInvalid) {
        if (!ReplaceInvalidChars(s))
            Raise(kInvalidChars);
        if (!ReplaceInvalidChars(extension))
            Raise(kInvalidChars);
    }

    m_version = 0;
    // A version passed as an argument wins over the one in the text.
    if (flags & kVersionAllowed) {
        if (version >= 1)
            m_version = version;
        else if (hasVersion && parsed >= 1 && parsed <= 32767)
            m_version = short(parsed);
        else if (hasVersion)
            Raise(kBadVersion); // zero, negative or beyond 32767: not an ECMA-119 version
    } else if (hasVersion || version != 0) {
        // Without kVersionAllowed a version from either source is an error, and m_version stays 0.
        Raise(kBadVersion);
    }

    // GetFullName reads m_name, so it is set here and again after each cut. A name part of 59
    // bytes with ".txt" and ";1" makes 65 bytes and loses one character.
    m_name = Join(s, extension);
    // The stored full name has room for 64 bytes: cut the name part on a character boundary.
    while (GetFullName().size() > kMaxStoredBytes) {
        Raise(kTooLong);
        const std::u16string wide = ToUcs2(s);
        if (!wide.empty()) {
            s = FromUcs2(wide.substr(0, wide.size() - 1));
        } else {
            // The extension is shortened only once the name part is used up.
            const std::u16string ext = ToUcs2(extension);
            if (ext.empty())
                break;
            extension = FromUcs2(ext.substr(0, ext.size() - 1));
        }
        m_name = Join(s, extension);
    }
    return !AnyError();
}

std::string JolietFileName::GetFullName() const
{
    return m_version ? m_name + ";" + std::to_string(m_version) : m_name;
}

namespace {

bool IsDotsOnly(const std::string& name)
{
    return name == "." || name == "..";
}

bool IsValid(const std::string& name, bool directory)
{
    if (name.empty() || IsDotsOnly(name))
        return false;
    JolietFileName fitted(name, 0, JolietFileName::kVersionAllowed);
    std::string part = name, extension;
    short version = 0;
    volbuild::CDFileName::GetFileNameComponents(part, extension, &version);
    // SetName ran without kReplaceInvalid and so did not look at the characters. They are tested
    // here on copies, and name itself stays unchanged.
    if (!JolietFileName::ReplaceInvalidChars(part) || !JolietFileName::ReplaceInvalidChars(extension))
        return false;
    // SetName trims blanks without raising an error, so the ends of the original name are tested
    // here.
    if (fitted.AnyError() || name.front() == ' ' || name.back() == ' ')
        return false;
    return !directory || (!part.empty() && version == 0 && fitted.Version() == 0);
}

// A short printable ASCII name with nothing to mend, as most names of a folder are: the repair below
// would return it as it is, and it costs a dozen code-page conversions.
bool IsPlain(const std::string& name)
{
    // A dot at either end needs the full repair: Join drops a trailing one, and a directory gets a
    // "_" before a leading one.
    if (name.empty() || name.front() == ' ' || name.front() == '.' || name.back() == ' ' || name.back() == '.')
        return false;
    bool dotted = false;
    for (const char c : name) {
        // Bytes from 0x80 up fail this range test whether char is signed or not.
        if (c < 0x20 || c > 0x7E || c == '*' || c == '/' || c == ':' || c == ';' || c == '?' || c == '\\')
            return false;
        dotted = dotted || c == '.';
    }
    return name.size() <= JolietFileName::kMaxChars + (dotted ? 1 : 0);
}

void MakeValid(std::string& name, bool directory)
{
    if (IsPlain(name))
        return;
    JolietFileName fitted(name, 0, JolietFileName::kVersionAllowed);
    // Versions are not allowed in this call, so "a.txt;1" is repaired to "a.txt".
    fitted.SetName(name, 0, JolietFileName::kReplaceInvalid);
    std::string out = fitted.GetFullName();
    // Cutting can leave a blank at the end again, and the steps above can leave nothing.
    TrimBlanks(out);
    // ".." loses its last dot in the fitting and arrives here as ".".
    if (out.empty() || IsDotsOnly(out))
        out = "_";
    if (directory && out.front() == '.')
        out.insert(out.begin(), '_'); // a directory needs a name part before its dot
    // The inserted "_" can make the name too long again. A dot and 63 more bytes grow to 65, and
    // the second fit cuts the extension to 62 characters.
    if (out.size() > JolietFileName::kMaxStoredBytes || !IsValid(out, directory)) {
        JolietFileName again(out, 0, JolietFileName::kReplaceInvalid);
        out = again.GetFullName();
        TrimBlanks(out);
        if (out.empty() || !IsValid(out, directory))
            out = "_";
    }
    name = out;
}

} // namespace

bool IsFileNameValid(const std::string& name)
{
    return IsValid(name, false);
}
bool IsDirNameValid(const std::string& name)
{
    return IsValid(name, true);
}
bool IsPlainName(const std::string& name)
{
    return IsPlain(name);
}
void MakeFileNameValid(std::string& name)
{
    MakeValid(name, false);
}
void MakeDirNameValid(std::string& name)
{
    MakeValid(name, true);
}

std::string FileIdentifier(const std::string& name, bool addVersion)
{
    std::string out;
    FileIdentifier(name, addVersion, out);
    return out;
}

void FileIdentifier(const std::string& name, bool addVersion, std::string& out)
{
    out.reserve(name.size() + 3); // the usual case: a dot and ";1" added
    out.assign(name);
    long version = 0;
    // The version is taken off before the dot is looked for and put back after it, so "README;2"
    // becomes "README.;2".
    const bool hasVersion = volbuild::CDFileName::SplitVersion(out, &version);
    if (out.find('.') == std::string::npos)
        out += '.';
    if (hasVersion)
        out.append(";").append(std::to_string(version));
    else if (addVersion)
        out += ";1";
}

} // namespace joliet
