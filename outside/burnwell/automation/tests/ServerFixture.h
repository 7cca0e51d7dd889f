#pragma once
// What the server's tests share: the server registered into the test prefix, its settings file
// with two recorders writing into the test's folders and a log, and drive R: for discs.
#include <gtest/gtest.h>
#include <testkit/TempDir.h>

#include <string>
#include <vector>

namespace burnwell_test {

constexpr char kLetter = 'R';

std::vector<std::string> Lines(const std::string& path);
// The index of the first line at or after `from` that contains `text`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0);
// The names of the files (not folders) of a folder that match the pattern, sorted.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern);

class ServerFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites the settings with extra lines in the [Burnwell] section.
    void WriteSettings(const std::string& extra);
    void Insert(const std::string& image);
    // Waits for the server's own line that it ended, after every driver was released.
    bool ServerEnded();

    testkit::TempDir m_dir;
    std::string m_log, m_outA, m_outB;
};

} // namespace burnwell_test
