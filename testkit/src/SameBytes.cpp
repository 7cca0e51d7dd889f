/*
 * Compares two byte strings and, on a mismatch, reports both sizes and the first differing offset.
 */
#include "testkit/SameBytes.h"

namespace testkit {

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    // When one string is a prefix of the other, the scan stops at the shorter length: "ab" against
    // "abc" gives 2.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, the first difference at byte " << at;
}

} // namespace testkit
