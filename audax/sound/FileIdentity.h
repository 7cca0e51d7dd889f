#pragma once
// Whether two names lead to one file: another spelling (case, a short name, "." and "..") of the
// same path names the same file.
#include <string>

bool IsSameFile(const char* first, const char* second);
// The folder part of a path, with its closing backslash ("C:\Sounds\" for "C:\Sounds\a.wav").
std::string FolderOf(const char* path);
