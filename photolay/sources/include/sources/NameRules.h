#pragma once
// Small rules on file names and texts that the image sources and the layout share.
#include <string>

namespace sources {

// Turns a name into 8.3 form: a leading lone '.' goes, dots and blanks before the last '.' become
// '_', the stem keeps at most 8 characters and the extension at most 3; a name without '.' keeps
// its first 8 characters.
void MakeDosName(std::string& name);

// Offset of the part after the last '\' or '/'; 0 when there is none or it is the last character.
std::size_t FileNamePart(const std::string& path);

// The name without its first '.'.
std::string RemoveFirstDot(const std::string& name);

// Cell width of a thumbnail mode: 96 for mode 2, 192 for mode 3, 124 otherwise.
int ThumbnailWidth(int mode);

// A name read from a disc that may be joined to a folder: not empty and free of '\', '/' and ':',
// so that it can never lead out of the folder it is joined to.
bool IsPlainEntryName(const std::string& name);

// The ASCII upper-case form (names on discs and keys of INFO.INI are compared so).
std::string UpperAscii(std::string text);

} // namespace sources
