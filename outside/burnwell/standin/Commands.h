#pragma once
// The commands of burnwell.exe; each takes the arguments after its name and returns the program's
// exit code.
#include <string>
#include <vector>

int RecordCommand(const std::vector<std::string>& args);
