// burnwell record, run as a user runs it: a folder becomes an image that outside readers open with
// the folder's names, bytes and times; every refusal is one line, a nonzero exit and an untouched
// image; a further session is appended and read back.
#include "testkit/HostPath.h"
#include "testkit/Judge.h"
#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

using testkit::HostPath;
using testkit::Quote;
using testkit::RunJudge;

namespace {

struct Outcome {
    DWORD code = 0xFFFFFFFF;
    std::string output;
};

std::string ProgramPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir(self);
    dir = dir.substr(0, dir.find_last_of('\\'));
    return dir.substr(0, dir.find_last_of('\\')) + "\\bin\\burnwell.exe";
}

// Runs burnwell with its output (both streams) in a file of the test's folder.
Outcome Burnwell(const testkit::TempDir& dir, const std::string& arguments)
{
    const std::string log = dir.File("burnwell.log");
    SECURITY_ATTRIBUTES inherit {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(
        log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string line = "\"" + ProgramPath() + "\" " + arguments;
    PROCESS_INFORMATION process {};
    Outcome run;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, 240000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &run.code);
        else
            TerminateProcess(process.hProcess, run.code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    run.output = testkit::ReadFile(log);
    return run;
}

std::string Q(const std::string& windowsPath)
{
    return Quote(HostPath(windowsPath));
}

std::string W(const std::string& path)
{
    return "\"" + path + "\"";
}

// Makes the fixture tree with host tools, so that its names are the host's own (UTF-8), as the
// readers' extracted names will be.
void MakeTree(const std::string& root)
{
    const std::string script = R"PY(
import os, sys
root = sys.argv[1]
def w(path, data, t=1262304000):
    p = os.path.join(root, path)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, 'wb') as f: f.write(data)
    os.utime(p, (t, t))
w('README', b'no dot\n')
w('x' * 60 + '.txt', b'sixty-four characters with the dot')
w('Ã©tÃ© Ã  la plage.txt', 'accents'.encode())
w('empty.bin', b'')
os.makedirs(os.path.join(root, 'empty dir'), exist_ok=True)
deep = '/'.join('level%d' % i for i in range(10))
w(deep + '/bottom.dat', os.urandom(70000))
for i in range(70):
    w('many/file with a long name number %03d.txt' % i, (b'%d ' % i) * (i * 40))
for i in range(200):
    os.makedirs(os.path.join(root, 'dirs', 'directory number %03d' % i), exist_ok=True)
w('dirs/directory number 007/inside.txt', b'inside')
)PY";
    const auto r = RunJudge("python3 -c " + Quote(script) + " " + Quote(HostPath(root)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

TEST(Record, AFolderBecomesAnImageThatEveryReaderOpens)
{
    testkit::TempDir dir;
    const std::string src = dir.File("src"), iso = dir.File("out.iso");
    MakeTree(src);
    const Outcome run = Burnwell(dir, "record " + W(src) + " " + W(iso) + " --label ROUNDTRIP");
    ASSERT_EQ(run.code, 0u) << run.output;

    // Bytes and times, by two readers of the Joliet tree.
    auto x7 = RunJudge(
        "cd " + Q(dir.Path()) + " && TZ=UTC 7z x -o7z " + Q(iso) + " >/dev/null && diff -r " + Q(src) + " 7z");
    EXPECT_EQ(x7.exitCode, 0) << x7.output;
    auto xo = RunJudge("cd " + Q(dir.Path()) + " && xorriso -osirrox on -indev " + Q(iso)
        + " -extract / xo >/dev/null 2>&1 && chmod -R u+w xo && diff -r " + Q(src) + " xo");
    EXPECT_EQ(xo.exitCode, 0) << xo.output;
    auto times = RunJudge("cd " + Q(dir.Path())
        + " && for f in README 'many/file with a long name number 005.txt'; do "
          "[ \"$(stat -c %Y \"src/$f\")\" = \"$(stat -c %Y \"7z/$f\")\" ] || echo differs: $f; done");
    EXPECT_EQ(times.output, "") << "modification times survive";

    auto tree = RunJudge("isoinfo -p -J -i " + Q(iso) + " | grep -c 'directory number'");
    EXPECT_EQ(tree.output, "200\n") << "a path table of more than one sector";
    auto primary = RunJudge("isoinfo -l -i " + Q(iso) + " | grep -v '^$' | grep -v ' \\.\\.\\? *$'");
    EXPECT_NE(primary.output.find("173 "), std::string::npos) << primary.output;
    EXPECT_NE(primary.output.find("README.TXT;1"), std::string::npos) << primary.output;
    auto readme = RunJudge("isoinfo -i " + Q(iso) + " -x '/README.TXT;1'");
    EXPECT_EQ(readme.output.size(), 173u);
    EXPECT_EQ(readme.output.rfind("Please Note: This disc contains data formatted with the Microsoft Joliet", 0), 0u)
        << readme.output;
    auto vfy = RunJudge("isovfy -i " + Q(iso) + " 2>&1 | tail -1");
    EXPECT_NE(vfy.output.find("No errors"), std::string::npos) << vfy.output;
    auto label = RunJudge("isoinfo -d -J -i " + Q(iso) + " | grep 'Volume id'");
    EXPECT_EQ(label.output, "Volume id: ROUNDTRIP\n");
}

TEST(Record, AnEmptyFolderGivesAnImageThatOpens)
{
    testkit::TempDir dir;
    const std::string src = dir.File("empty"), iso = dir.File("empty.iso");
    ASSERT_EQ(RunJudge("mkdir -p " + Q(src)).exitCode, 0);
    const Outcome run = Burnwell(dir, "record " + W(src) + " " + W(iso));
    ASSERT_EQ(run.code, 0u) << run.output;
    auto d = RunJudge("isoinfo -d -J -i " + Q(iso) + " | grep -c 'Joliet with UCS level 3'");
    EXPECT_EQ(d.output, "1\n");
    auto x = RunJudge("7z t " + Q(iso) + " && isoinfo -J -f -i " + Q(iso) + " | wc -l");
    EXPECT_EQ(x.exitCode, 0) << x.output;
    EXPECT_EQ(x.output.substr(x.output.rfind('\n', x.output.size() - 2) + 1), "0\n") << "no entries";
    auto v = RunJudge("isovfy -i " + Q(iso) + " 2>&1 | tail -1");
    EXPECT_NE(v.output.find("No errors"), std::string::npos) << v.output;
}

TEST(Record, NamesTheFolderCannotKeepAreRepairedAndReported)
{
    testkit::TempDir dir;
    const std::string src = dir.File("src"), iso = dir.File("out.iso");
    auto made = RunJudge("mkdir -p " + Q(src) + " && cd " + Q(src) + " && echo a > ' lead.txt' && echo b > 'lead.txt'"
        + " && echo c > '" + std::string(70, 'n') + ".txt'");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const Outcome run = Burnwell(dir, "record " + W(src) + " " + W(iso));
    ASSERT_EQ(run.code, 0u) << run.output;
    EXPECT_NE(run.output.find("renamed"), std::string::npos) << run.output;
    auto list = RunJudge("isoinfo -J -f -i " + Q(iso) + " | LC_ALL=C sort");
    EXPECT_EQ(list.output, "/lead.txt;1\n/lead_1.txt;1\n/" + std::string(60, 'n') + ".txt;1\n") << list.output;
}

TEST(Record, ModesAndBlockSizes)
{
    testkit::TempDir dir;
    const std::string src = dir.File("src");
    MakeTree(src);
    struct Case {
        const char* options;
        const char* reader;
    };
    const Case cases[] = {
        {"--xa", "7z"},
        {"--block-size 1024", "pycdlib"},
        {"--block-size 512", "pycdlib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string iso = dir.File("mode.iso"), out = dir.File("got");
        const Outcome run = Burnwell(dir, "record " + W(src) + " " + W(iso) + " " + c.options);
        ASSERT_EQ(run.code, 0u) << run.output;
        RunJudge("rm -rf " + Q(out));
        std::string extract;
        if (std::string(c.reader) == "7z") {
            extract = "7z x -o" + Q(out) + " " + Q(iso) + " >/dev/null";
        } else {
            extract = "/usr/bin/python3 -c " + Quote(R"PY(
import pycdlib, os, sys
iso = pycdlib.PyCdlib(); iso.open(sys.argv[1]); out = sys.argv[2]
for path, dirs, files in iso.walk(joliet_path='/'):
    os.makedirs(out + path, exist_ok=True)
    for f in files:
        name = f.split(';')[0]
        if name.endswith('.'): name = name[:-1]
        iso.get_file_from_iso(os.path.join(out + path, name), joliet_path=os.path.join(path, f))
)PY") + " " + Q(iso)
                + " " + Q(out);
        }
        auto r = RunJudge(extract + " && diff -r " + Q(src) + " " + Q(out));
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}

// Each refusal: one line on the error stream, exit 1, and an earlier image left as it was.
TEST(Record, RefusalsAreOneLineAndLeaveTheImageAlone)
{
    testkit::TempDir dir;
    const std::string src = dir.File("src"), iso = dir.File("old.iso");
    dir.Write("src/ok.txt", "fine");
    ASSERT_EQ(Burnwell(dir, "record " + W(src) + " " + W(iso)).code, 0u);
    const std::string before = testkit::ReadFile(iso);

    struct Case {
        std::string name, setup, arguments, expect;
    };
    const std::string big = dir.File("big"), total = dir.File("total"), locked = dir.File("locked");
    const std::string deep = dir.File("deep");
    const std::string garbage = dir.File("garbage.iso"), plain = dir.File("plain.iso");
    const Case cases[] = {
        {"missing folder", "", "record " + W(dir.File("nowhere")) + " " + W(iso), "does not exist"},
        {"too large source", "mkdir -p " + Q(big) + " && truncate -s 3G " + Quote(HostPath(big) + "/huge.bin"),
            "record " + W(big) + " " + W(iso), "too large"},
        {"beyond the totals",
            "mkdir -p " + Q(total) + " && truncate -s 1500M " + Quote(HostPath(total) + "/a.bin")
                + " && truncate -s 1500M " + Quote(HostPath(total) + "/b.bin"),
            "record " + W(total) + " " + W(iso), "32-bit totals"},
        {"unreadable source", "", "record " + W(locked) + " " + W(iso), "cannot read the source"},
        // The listing of a folder whose path is past the ANSI path limit fails, with others listed.
        {"unlistable folder",
            "mkdir -p " + Quote(HostPath(deep) + "/" + std::string(200, 'a') + "/" + std::string(100, 'b'))
                + " && echo x > " + Quote(HostPath(deep) + "/first.txt"),
            "record " + W(deep) + " " + W(iso), "cannot read the folder"},
        {"garbage to append to", "head -c 100000 /dev/urandom > " + Quote(HostPath(dir.Path()) + "/garbage.iso"),
            "record " + W(src) + " " + W(garbage) + " --append", "no ISO 9660 session"},
        {"append without Joliet",
            "mkdir -p " + Q(dir.File("p")) + " && echo p > " + Quote(HostPath(dir.File("p")) + "/p.txt")
                + " && genisoimage -quiet -o " + Quote(HostPath(dir.Path()) + "/plain.iso") + " " + Q(dir.File("p")),
            "record " + W(src) + " " + W(plain) + " --append", "no readable Joliet volume"},
        {"bad block size", "", "record " + W(src) + " " + W(iso) + " --block-size 4096", "512, 1024 or 2048"},
    };
    dir.Write("locked/held.txt", "held");
    HANDLE held
        = CreateFileA(dir.File("locked\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setup.empty()) {
            ASSERT_EQ(RunJudge(c.setup).exitCode, 0);
        }
        const std::string target = c.arguments.find("garbage") != std::string::npos ? garbage
            : c.arguments.find("plain") != std::string::npos                        ? plain
                                                                                    : iso;
        const std::string targetBefore = testkit::ReadFile(target);
        const Outcome run = Burnwell(dir, c.arguments);
        EXPECT_NE(run.code, 0u);
        EXPECT_NE(run.output.find(c.expect), std::string::npos) << run.output;
        // One line says what went wrong (progress lines may come before it).
        size_t errors = 0;
        for (size_t at = run.output.find("burnwell: "); at != std::string::npos;
             at = run.output.find("burnwell: ", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << run.output;
        EXPECT_EQ(testkit::ReadFile(target), targetBefore) << "the image is left as it was";
        EXPECT_FALSE(testkit::FileExists(target + ".part"));
        EXPECT_FALSE(testkit::FileExists(target + ".area"));
    }
    CloseHandle(held);
    EXPECT_EQ(testkit::ReadFile(iso), before);
}

TEST(Record, AppendAddsASessionThatListsOldAndNewFiles)
{
    testkit::TempDir dir;
    const std::string one = dir.File("one"), two = dir.File("two"), iso = dir.File("multi.iso");
    dir.Write("one/old.txt", "old file");
    dir.Write("one/keep/deep.txt", "deep");
    dir.Write("one/replaced.txt", "first version");
    ASSERT_EQ(RunJudge("cd " + Q(one) + " && mkdir '.hidden dir' && echo h > '.hidden dir/h.txt'").exitCode, 0);
    ASSERT_EQ(Burnwell(dir, "record " + W(one) + " " + W(iso) + " --label FIRST").code, 0u);
    auto firstList = RunJudge("isoinfo -J -l -i " + Q(iso) + " | grep old.txt");

    dir.Write("two/new.txt", "new file");
    dir.Write("two/keep/added.txt", "added");
    dir.Write("two/replaced.txt", "second version, longer");
    const Outcome run = Burnwell(dir, "record " + W(two) + " " + W(iso) + " --append");
    ASSERT_EQ(run.code, 0u) << run.output;
    const size_t at = run.output.find("starts at sector ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string sector = std::to_string(std::stoul(run.output.substr(at + 17)));

    auto list = RunJudge("isoinfo -J -f -T " + sector + " -i " + Q(iso) + " | LC_ALL=C sort");
    // Wine shows dot files as hidden; a name with an empty name part gets "_" in front.
    EXPECT_EQ(list.output,
        "/_.hidden dir\n/_.hidden dir/h.txt;1\n/keep\n/keep/added.txt;1\n/keep/deep.txt;1\n/new.txt;1\n"
        "/old.txt;1\n/replaced.txt;1\n")
        << list.output;
    auto old = RunJudge("isoinfo -J -l -T " + sector + " -i " + Q(iso) + " | grep old.txt");
    EXPECT_EQ(old.output.substr(old.output.find('[')), firstList.output.substr(firstList.output.find('[')))
        << "an old file keeps its extent";
    auto read = RunJudge("cd " + Q(dir.Path()) + " && xorriso -osirrox on -load sbsector " + sector + " -indev "
        + Q(iso) + " -extract / x >/dev/null 2>&1 && cat x/old.txt x/replaced.txt x/keep/deep.txt x/new.txt");
    EXPECT_EQ(read.output, "old filesecond version, longerdeepnew file");
    // isoinfo shows the file flags after the extent: 03 is a hidden directory.
    for (const std::string& s : {std::string(), sector}) {
        auto hidden = RunJudge(
            "isoinfo -J -l " + (s.empty() ? "" : "-T " + s) + " -i " + Q(iso) + " | grep -c ' 03\\]  _.hidden dir'");
        EXPECT_EQ(hidden.output, "1\n") << "a hidden directory stays hidden, session at " << s;
    }
}

} // namespace
