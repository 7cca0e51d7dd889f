#pragma once
// Names of fields, tags and functions compare without regard to case (ASCII only, so the result
// never depends on the code page); file names beside a table follow its extension's case.
#include <string>

bool SameName(const std::string& a, const std::string& b);
std::string UpperName(std::string s);
// The path with its extension replaced by `upperExtension` (".CDX"), in lower case when the table's
// own extension is lower case. A path without an extension gets one.
std::string SiblingPath(const std::string& path, const std::string& upperExtension);
// The other-case spelling of the extension, for media whose file names keep their case.
std::string SiblingPathOtherCase(const std::string& path, const std::string& upperExtension);
