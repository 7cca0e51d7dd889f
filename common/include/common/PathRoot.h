#pragma once
// The root of a path: "C:\" for C:\TEMP\X, "\\SERVER\SHARE\" for a network path. Both \ and / are
// separators; two adjacent separators anywhere start a network path. At most the first 260
// characters are looked at.
#include <string>

std::string PathRootOf(const std::string& path);

// The same, into a caller's buffer of at least 261 bytes; always returns 1.
int GetPathRoot(const char* path, char* root);
