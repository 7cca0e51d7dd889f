// sesspick32.exe, the session chooser: shows the one argument it was started with. When
// SESSPICK_RECORD names a file, it writes the argument there instead, for a test to read; the
// file appears whole, in one rename.
#include <windows.h>

#include <string>

namespace {

// The command line after the program's own name, which may be quoted, and the blanks behind it.
std::string Argument()
{
    const char* line = GetCommandLineA();
    if (*line == '"') {
        ++line;
        while (*line && *line != '"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

bool Record(const std::string& path, const std::string& text)
{
    const std::string part = path + ".part";
    HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size()
        && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok && MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::string argument = Argument();
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SESSPICK_RECORD", path, sizeof path);
    if (n > 0 && n < sizeof path)
        return Record(path, argument) ? 0 : 1;
    MessageBoxA(nullptr, ("Sessions of " + argument).c_str(), "Select Session", MB_OK | MB_ICONINFORMATION);
    return 0;
}
