#pragma once
// Starts a program and does not wait for it.
#include <windows.h>

#include <string>

namespace shellverb {

// program may be null, when the command line names it. An empty command line starts nothing and
// answers S_OK; a program that cannot start answers the system's error as an HRESULT.
HRESULT StartCommand(const char* program, std::string commandLine);

} // namespace shellverb
