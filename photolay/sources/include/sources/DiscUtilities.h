#pragma once
// Drive and volume tests, file and registry helpers and the Photo CD loading helper that the source
// side and the windows share. A drive is its index, 0 for A to 25 for Z; its root is "x:\".
#include <classlib/CString.h>
#include <pcdlib32/pcdlib32.h>
#include <windows.h>

class cdrom_cl;
class CDC;

BOOL IsWindows95();
BOOL IsCdromDrive(int drive);
BOOL IsNetworkCdrom(int drive);
int FirstCdromDrive(); // -1 when there is none
// A disc is in the drive. `skipCheck` is the "SkipDiscPresentCheck" setting; without a drive object
// the volume must be readable; with one, the last of its drives with this letter decides.
BOOL IsDiscPresent(int drive, cdrom_cl* pDrive, BOOL skipCheck);
BOOL IsRemovableOrCdrom(LPCSTR path);

// "TEMP", else the system's temporary folder, else "C:\"; always ending with a backslash.
CString GetTempFolder();
// The first 6 characters of the pattern and "_" with 4 hexadecimal digits of `randomValue`.
CString MakeVolumeLabel(const CString& pattern, unsigned randomValue);
// Byte offset of the n-th character, double-byte aware, stopping at the end of the text.
int CharOffset(LPCSTR text, int n);

// The DIB of a whole image file at a resolution and format, or null on any library failure.
HGLOBAL LoadPcdImageDib(HPCDIMAGE image, int resolution, int format);

// Deletes `subkey` of `key` with everything below it. A subkey that cannot be deleted is stepped
// past, so the walk always ends.
void DeleteKeyTree(HKEY key, LPCSTR subkey);
// Removes a file type: the extension only when it still names this type, the type's key, and the
// class id's key when one is given.
void UnregisterFileType(LPCSTR typeName, LPCSTR extension, LPCSTR classId);

// The two-pixel sunken frame just outside `rect`.
void DrawSunkenFrame(CDC* pDC, const RECT& rect);
