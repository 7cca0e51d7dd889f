// burnwell record FOLDER IMAGE.iso [--label TEXT] [--xa] [--block-size N] [--append]
#include "Commands.h"

#include <RecordSession.h>

#include <classlib/CWinApp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage
    = "usage: burnwell record FOLDER IMAGE.iso [--label TEXT] [--xa] [--block-size N] [--append]\n";

int Usage(const char* problem)
{
    std::fprintf(stderr, "burnwell: %s\n%s", problem, kUsage);
    return 2;
}

} // namespace

int RecordCommand(const std::vector<std::string>& args)
{
    // Burnwell's profile: Software\Veltrix\Burnwell.
    static CWinApp app("Burnwell");
    if (!app.m_pszRegistryKey)
        app.SetRegistryKey("Veltrix");
    const int argc = int(args.size());
    RecordOptions options;
    int positional = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string& a = args[size_t(i)];
        if (a == "--label" && i + 1 < argc) {
            options.label = args[size_t(++i)];
        } else if (a == "--xa") {
            options.xa = true;
        } else if (a == "--append") {
            options.append = true;
        } else if (a == "--block-size" && i + 1 < argc) {
            char* end = nullptr;
            options.blockSize = unsigned(std::strtoul(args[size_t(++i)].c_str(), &end, 10));
            if (!end || *end)
                return Usage("the block size must be a number");
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown or incomplete option " + a).c_str());
        } else if (positional == 0) {
            options.folder = a;
            ++positional;
        } else if (positional == 1) {
            options.image = a;
            ++positional;
        } else {
            return Usage("too many arguments");
        }
    }
    if (positional != 2)
        return Usage("a folder and an image are needed");

    RecordCallbacks callbacks;
    int shown = -1;
    callbacks.progress = [&](int percent, const std::string&) {
        if (percent / 25 != shown / 25 || percent == 100) {
            if (percent != shown)
                std::printf("progress %d%%\n", percent);
            shown = percent;
            std::fflush(stdout);
        }
    };
    callbacks.note = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    RecordReport report;
    if (!RecordFolder(options, report, callbacks)) {
        std::fprintf(stderr, "burnwell: %s\n", report.error.c_str());
        return 1;
    }
    if (options.append)
        std::printf("session %d starts at sector %lu\n", report.sessions, report.sessionStart);
    std::fflush(stdout);
    return 0;
}
