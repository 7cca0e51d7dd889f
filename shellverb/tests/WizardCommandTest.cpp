// The wizard's command line is built from registry text without ever using it as a format.
#include "WizardCommand.h"

#include <gtest/gtest.h>

namespace {

TEST(WizardCommand, OnlyTheLastPercentSBecomesTheRoot)
{
    struct Case {
        const char* registered;
        const char* expected;
    } cases[] = {
        {"C:\\PROGRA~1\\BURNWELL\\GEMELON.EXE %s", "C:\\PROGRA~1\\BURNWELL\\GEMELON.EXE D:\\"},
        {"\"C:\\a %s %n\\g.exe\" %s", "\"C:\\a %s %n\\g.exe\" D:\\"},
        {"g.exe %n%x%d %s", "g.exe %n%x%d D:\\"},
        {"g.exe %%s", "g.exe %D:\\"},
        {"g.exe", "g.exe"},
        {"%s", "D:\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WizardCommand(c.registered, "D:\\"), c.expected) << c.registered;
}

} // namespace
