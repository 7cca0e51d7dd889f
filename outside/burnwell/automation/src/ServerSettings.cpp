#include "ServerSettings.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace burnwell {

namespace {

using Section = std::map<std::string, std::string>;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Sections and keys without regard to case, as profile files are read.
std::map<std::string, Section> ParseIni(const std::string& text)
{
    std::map<std::string, Section> sections;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = Lower(Trim(line.substr(1, line.size() - 2)));
            // A section without keys still counts (a recorder with every default).
            sections[current];
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            sections[current][Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
    return sections;
}

std::string Value(const Section& s, const char* key, const std::string& fallback = {})
{
    const auto it = s.find(key);
    return it == s.end() ? fallback : it->second;
}

int Number(const Section& s, const char* key, int fallback)
{
    const std::string text = Value(s, key);
    if (text.empty())
        return fallback;
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> out;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        try {
            out.push_back(std::stoi(Trim(part)));
        } catch (...) {
        }
    }
    return out;
}

std::string DefaultOutput()
{
    char profile[MAX_PATH] = {};
    if (GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH) == 0) {
        GetWindowsDirectoryA(profile, MAX_PATH);
        profile[3] = '\0';
    }
    std::string folder = profile;
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder + "Burnwell Discs";
}

} // namespace

std::string ServerSettings::FilePath()
{
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string path = windows;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + "burnwell.ini";
}

ServerSettings ServerSettings::Load()
{
    std::ifstream in(FilePath(), std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return Parse(text.str(), DefaultOutput());
}

ServerSettings ServerSettings::Parse(const std::string& text, const std::string& defaultOutput)
{
    const auto sections = ParseIni(text);
    static const Section kNone;
    const auto main = sections.find("burnwell");
    const Section& s = main == sections.end() ? kNone : main->second;
    ServerSettings settings;
    settings.logPath = Value(s, "log");
    settings.failingMember = Value(s, "fail");
    settings.failText = Value(s, "failtext");
    settings.simulateOnly = Number(s, "simulateonly", 0) != 0;
    settings.quiet = Number(s, "quiet", 0) != 0;
    settings.defaultRecorder = Number(s, "defaultrecorder", 1);
    const std::string output = Value(s, "output", defaultOutput);

    for (int n = 1;; ++n) {
        const auto it = sections.find("recorder" + std::to_string(n));
        if (it == sections.end())
            break;
        RecorderSettings r;
        r.name = Value(it->second, "name", "Recorder " + std::to_string(n));
        for (int code : Numbers(Value(it->second, "speeds", "1,2,4,8")))
            r.speeds.push_back(short(code));
        r.defaultSpeed = short(Number(it->second, "defaultspeed", r.speeds.empty() ? 1 : r.speeds.back()));
        const std::vector<int> address = Numbers(Value(it->second, "scsiaddress", "0,0,0"));
        if (address.size() == 3) {
            r.adapter = short(address[0]);
            r.target = short(address[1]);
            r.lun = short(address[2]);
        }
        r.output = Value(it->second, "output", output);
        settings.recorders.push_back(r);
    }
    if (settings.recorders.empty()) {
        RecorderSettings r;
        r.name = "Burnwell Image Recorder";
        r.speeds = {1, 2, 4, 8};
        r.defaultSpeed = 4;
        r.target = 6;
        r.output = output;
        settings.recorders.push_back(r);
    }
    return settings;
}

} // namespace burnwell
