#pragma once
// Burnwell's automation server: the document class "Burnwell.Document.1" served by this program as
// a local server, and its registration.
#include <windows.h>

#include <string>

namespace burnwell {

extern const char kDocumentProgId[]; // "Burnwell.Document.1"
extern const CLSID kDocumentClsid;

// The switches with which COM (or a user) starts the server: "-Embedding", "/Embedding" or
// "/Automation", in either case.
bool IsServerSwitch(const std::string& arg);

// Serves documents on this thread until the last object is released; the program's exit code.
// Registers the class object with COM for the time it runs; 1 when that fails.
int RunAutomationServer(HINSTANCE instance);

// Writes the ProgID, the class and its LocalServer32 command (this program, quoted when its path
// holds a blank) under HKEY_CLASSES_ROOT. False with a reason.
bool RegisterAutomationServer(std::string* error);
// Removes those keys with everything below them.
void UnregisterAutomationServer();

} // namespace burnwell
