#pragma once
// The time sox takes for one effect from file to file, the yardstick of the effect benches.
#include "testkit/Judge.h"

#include <algorithm>
#include <string>

// The best of two runs of `sox -D wav out effect`, in seconds; -1 when sox fails.
inline double SoxSeconds(const std::string& wav, const std::string& out, const char* effect)
{
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        const auto r = testkit::RunJudge("s=$(date +%s%N); sox -D " + testkit::Quote(wav) + " " + testkit::Quote(out)
                + " " + effect + "; e=$(date +%s%N); echo $(( (e - s) / 1000 ))",
            600);
        if (r.exitCode != 0)
            return -1;
        best = std::min(best, std::stod(r.output.substr(r.output.find_last_of('\n', r.output.size() - 2) + 1)) / 1e6);
    }
    return best;
}
