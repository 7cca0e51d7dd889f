#pragma once
// What the wizard writes to the registry for Burnwell and the shell, how it removes it again, and
// how it reads its command line. The texts come from the program's string table.
#include <classlib/CString.h>

#include <windows.h>

namespace gemelon {

inline constexpr char kWizardKey[] = "Software\\Veltrix\\Burnwell\\Duplication Wizard";
inline constexpr char kExtensionKey[] = "Software\\Veltrix\\Burnwell\\Disc Wizard Extensions\\Geme01";
inline constexpr char kPerformanceKey[] = "Software\\Veltrix\\Burnwell\\Duplication Wizard\\Performance";
inline constexpr char kDatabaseKey[] = "Software\\Veltrix\\Burnwell\\CD Database";
inline constexpr char kSettingsKey[] = "Software\\Veltrix\\Burnwell\\Settings";

// The program's path as it goes into a command line: quoted when it holds a blank, so that the
// reader of the line cannot take part of the path for an argument.
CString CommandPath(const CString& programPath);

// The four HKEY_CLASSES_ROOT entries of the image file type. Best effort.
void RegisterFileType(const CString& programPath);
// The HKEY_LOCAL_MACHINE keys of the wizard: its command lines and its Burnwell wizard entry.
BOOL RegisterWizardExtension(const CString& programPath);
// Removes both wizard keys and the file type's ProgID with everything below them, and the
// extension's key only while it still names this program's type.
void UnregisterAll();

// Deletes a key with all its subkeys; TRUE when it is gone.
BOOL DeleteKeyTree(HKEY parent, LPCSTR name);

// The message for a failed start of Burnwell's document server, by its status code.
UINT ConnectFailureMessage(HRESULT code);
// A status code as the messages write it: lower-case hexadecimal without leading zeros.
CString StatusCodeText(HRESULT code);

// 0 nothing usable, 1 the root of a CD-ROM drive ("D:\"), 2 a disc image file (by extension).
int ClassifySource(LPCSTR text);

// What the command line asks of the wizard.
struct CommandLine {
    BOOL hasWindowPos = FALSE;
    int x = 0, y = 0;
    BOOL discToDisc = FALSE;
    CString source; // the whole line, one enclosing pair of quotes taken off
    int sourceKind = 0; // ClassifySource of it
};
CommandLine ParseCommandLine(LPCSTR line);
// Whether the upper-cased line holds the switch anywhere.
BOOL HasSwitch(LPCSTR line, LPCSTR upperSwitch);

// A pointer to the last '.' of the name when 1 to 3 characters follow it, else to "".
LPCSTR GetFileExtension(LPCSTR name);
// Splits a path into drive ("C:"), folder ("\A\B\"), name and extension (".CDB"); the extension
// starts at the name's first dot. Outputs that are null are skipped. -1 for a null path, else 0.
int SplitPath(LPCSTR path, CString* drive, CString* dir, CString* name, CString* ext);
// The short form of a module's path.
void ShortModulePath(HMODULE module, CString& path);

} // namespace gemelon
