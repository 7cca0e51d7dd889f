// Names fitted to the Joliet volume: the checks, the repairs, and that every repair passes its check.
#include "names/JolietFileName.h"

#include <gtest/gtest.h>

#include <random>

using namespace joliet;

TEST(Names, Checks)
{
    // Files and directories are judged separately: a version suffix is good for a file only, and a
    // directory may not begin with its dot. Two limits apply to files, 63 characters without dot
    // and version, and 64 bytes with them.
    struct Case {
        std::string name;
        bool file, dir;
    } cases[] = {
        {"README.TXT;1", true, false},
        {"DOCS;1", true, false},
        {".TXT", true, false}, // a directory needs a name part
        {"", false, false},
        {" A.TXT", false, false},
        {"A.TXT ", false, false},
        {"a;b.txt", false, false}, // a ";" that is no version is an invalid character
        {"A;-1", false, false},
        {"A;0", false, false},
        {".", false, false},
        {"..", false, false},
        {"A*B", false, false},
        {std::string(63, 'x'), true, true},
        {std::string(64, 'x'), false, false},
        {std::string(60, 'x') + ".TXT", true, true}, // 64 with the dot
        {std::string(61, 'x') + ".TXT", false, false},
        {std::string(58, 'x') + ".TXT;1", true, false}, // 64 bytes stored
        {std::string(60, 'x') + ".TXT;1", false, false}, // 63 characters, but 66 bytes stored
        {"caf\xe9.txt", true, true},
        {"dir.with.dots", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFileNameValid(c.name), c.file) << "'" << c.name << "'";
        EXPECT_EQ(IsDirNameValid(c.name), c.dir) << "'" << c.name << "'";
    }
}

TEST(Names, Repairs)
{
    // The cuts aim at 63 characters besides the dot. A short name leaves the extension the rest,
    // 10 + 53; if both are too long, as with 62 and ".BACKUP1", the extension is cut to 5 and the
    // name gets 58.
    struct Case {
        std::string name, file, dir;
    } cases[] = {
        {" A.TXT", "A.TXT", "A.TXT"}, {"A.TXT ", "A.TXT", "A.TXT"}, {"A*B?.T:T", "A_B_.T_T", "A_B_.T_T"},
        {"LIST.TXT;3", "LIST.TXT", "LIST.TXT"}, {"NAME.", "NAME", "NAME"}, {"a;b.txt", "a_b.txt", "a_b.txt"},
        {"A .", "A", "A"}, {"   ", "_", "_"}, {".cfg", ".cfg", "_.cfg"}, {".", "_", "_"}, {"..", "_", "_"},
        {std::string(70, 'n') + ".TXT", std::string(60, 'n') + ".TXT", std::string(60, 'n') + ".TXT"},
        {std::string(10, 'n') + "." + std::string(60, 'e'), std::string(10, 'n') + "." + std::string(53, 'e'),
            std::string(10, 'n') + "." + std::string(53, 'e')},
        {std::string(62, 'n') + ".BACKUP1", std::string(58, 'n') + ".BACKU", std::string(58, 'n') + ".BACKU"},
        {std::string(64, 'n'), std::string(63, 'n'), std::string(63, 'n')},
        {std::string(62, 'n') + " zz", std::string(62, 'n'), std::string(62, 'n')}, // cut to a trailing blank
    };
    for (const Case& c : cases) {
        // The repairs change their argument in place, so each gets its own copy. ".cfg" is the
        // case where the two differ: the directory gets a "_" as its name part.
        std::string file = c.name, dir = c.name;
        MakeFileNameValid(file);
        MakeDirNameValid(dir);
        EXPECT_EQ(file, c.file) << "'" << c.name << "'";
        EXPECT_EQ(dir, c.dir) << "'" << c.name << "'";
    }
}

TEST(Names, EveryRepairPassesItsCheck)
{
    // Mostly troublemakers: dots, blanks, the pieces of a version, separators, wildcards, a
    // control character and one beyond ASCII, so that random names run into several repairs at
    // once.
    const std::string alphabet = "ab. ;-1*\\/:?\x01\xe9_";
    // The seed is fixed and the values are reduced with %, not with a distribution, so the same
    // names come up with every standard library and a failure can be repeated.
    std::mt19937 random(4);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 79, which takes in the empty name and names well over the limit.
        std::string name(size_t(random() % 80), ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        std::string file = name, dir = name;
        MakeFileNameValid(file);
        MakeDirNameValid(dir);
        ASSERT_TRUE(IsFileNameValid(file)) << "'" << name << "' -> '" << file << "'";
        ASSERT_TRUE(IsDirNameValid(dir)) << "'" << name << "' -> '" << dir << "'";
        // Checked apart from IsFileNameValid, so that a mistake shared by the check and the repair
        // cannot hide a name that is too long to store.
        ASSERT_LE(file.size(), JolietFileName::kMaxStoredBytes);
    }
}

// Most names of a folder are short printable ASCII with nothing to mend: they come back as they
// were, up to 63 characters without a dot and 64 with one.
TEST(Names, PlainNamesComeBackUnchanged)
{
    // Holds no character that a repair would replace, so only the length and the ends of a name
    // can need mending, and the filter below sorts those out.
    const std::string alphabet = "aZ09 .-_~!#$%&'()+,=@[]^`{}";
    std::mt19937 random(7);
    int plain = 0;
    for (int i = 0; i < 40000; ++i) {
        // 1 to 70 characters, so that names fall on both sides of the two limits.
        std::string name(size_t(1 + random() % 70), ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        const bool dotted = name.find('.') != std::string::npos;
        // Skips the names that do need a repair: a blank or a dot at either end, or too many
        // characters. The dot is not counted, so a dotted name may have 64.
        if (name.front() == ' ' || name.back() == ' ' || name.front() == '.' || name.back() == '.'
            || name.size() > JolietFileName::kMaxChars + (dotted ? 1 : 0))
            continue;
        ++plain;
        std::string file = name, dir = name;
        MakeFileNameValid(file);
        MakeDirNameValid(dir);
        ASSERT_EQ(file, name);
        ASSERT_EQ(dir, name);
    }
    // Guards against a filter that skips nearly everything, which would let the loop pass without
    // testing much.
    EXPECT_GT(plain, 5000);
    // The reverse check: a repair that returned every name as it came would pass the loop above,
    // but not this one.
    for (const char* name : {"a.", " a", "a ", "a;1", "a*b"}) {
        std::string file = name;
        MakeFileNameValid(file);
        EXPECT_NE(file, name);
    }
    // Both sit exactly on their limit, 63 without a dot and 32 + 1 + 31 = 64 with one. One more
    // character must be cut off again, back to the same length.
    std::string longest(63, 'x'), dotted = std::string(32, 'x') + "." + std::string(31, 'y');
    for (std::string* name : {&longest, &dotted}) {
        std::string file = *name;
        MakeFileNameValid(file);
        EXPECT_EQ(file, *name);
        file = *name + "z";
        MakeFileNameValid(file);
        EXPECT_EQ(file.size(), name->size());
    }
}

TEST(Names, ComponentsSplitAsTheFitterDoes)
{
    // The version is split off only if a number follows the semicolon, so "a;b" and "X;" keep
    // theirs. The extension begins at the last dot: "A.B.C" gives "A.B" and "C".
    struct Case {
        std::string name, part, extension;
        short version;
    } cases[] = {
        {"README.TXT;1", "README", "TXT", 1},
        {"a;b.txt", "a;b", "txt", 0},
        {"A;-2", "A", "", -2},
        {"A.B.C", "A.B", "C", 0},
        {"NOEXT", "NOEXT", "", 0},
        {"X;", "X;", "", 0},
    };
    for (const Case& c : cases) {
        // part goes in as the whole name and comes back as the name part alone.
        std::string part = c.name, extension;
        // A value that no case expects, so a version of 0 has to be set by the call itself.
        short version = 99;
        volbuild::CDFileName::GetFileNameComponents(part, extension, &version);
        EXPECT_EQ(part, c.part) << c.name;
        EXPECT_EQ(extension, c.extension) << c.name;
        EXPECT_EQ(version, c.version) << c.name;
    }
}

TEST(Names, FileIdentifierKeepsAVersionAndAddsNoSecond)
{
    // The dot is added even when no version is wanted, and a version already in the name stays
    // although addVersion is false: "A;7" gives "A.;7".
    struct Case {
        std::string name;
        bool addVersion;
        std::string id;
    } cases[] = {
        {"README", true, "README.;1"},
        {"README", false, "README."},
        {"README.TXT", true, "README.TXT;1"},
        {"README.TXT;1", true, "README.TXT;1"},
        {"A;1", true, "A.;1"},
        {"A;7", false, "A.;7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileIdentifier(c.name, c.addVersion), c.id) << c.name;
}
