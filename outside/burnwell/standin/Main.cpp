// burnwell.exe: one program for each of Burnwell's jobs, chosen by the first word of the command
// line. Each job lives in its own library; this file only dispatches.
#include "Commands.h"

#include <burnwell/automation/AutomationServer.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments()
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false, any = false;
    const char* line = GetCommandLineA();
    // Skip the program's own name.
    if (*line == '"') {
        for (++line; *line && *line != '"'; ++line) { }
        if (*line)
            ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    for (; *line; ++line) {
        if (*line == '"') {
            quoted = !quoted;
            any = true;
        } else if ((*line == ' ' || *line == '\t') && !quoted) {
            if (any || !current.empty())
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += *line;
        }
    }
    if (any || !current.empty())
        args.push_back(current);
    return args;
}

bool IsSwitch(const std::string& arg, const char* name)
{
    return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') && lstrcmpiA(arg.c_str() + 1, name) == 0;
}

void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), DWORD(text.size()), &written, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    const std::vector<std::string> args = Arguments();
    if (!args.empty() && burnwell::IsServerSwitch(args[0]))
        return burnwell::RunAutomationServer(instance);
    if (!args.empty() && args[0] == "record")
        return RecordCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && IsSwitch(args[0], "RegServer")) {
        std::string error;
        if (burnwell::RegisterAutomationServer(&error))
            return 0;
        Print(error + "\n");
        return 1;
    }
    if (!args.empty() && IsSwitch(args[0], "UnregServer")) {
        burnwell::UnregisterAutomationServer();
        return 0;
    }
    Print("usage: burnwell /RegServer | /UnregServer | -Embedding\n"
          "       burnwell record FOLDER IMAGE.iso [--label TEXT] [--xa] [--block-size N] [--append]\n");
    return 2;
}
