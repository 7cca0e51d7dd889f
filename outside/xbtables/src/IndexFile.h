#pragma once
// The index file (.CDX) in this library's own form: it keeps the tag definitions only, and the keys
// are built in memory from the table whenever it is opened, so the file can never disagree with
// the records. Little-endian:
//
//   magic "XBTAGS1" 0x1A (8 bytes), tag count (16-bit), then for each tag:
//   name length (8-bit) and name, expression length (16-bit) and text, filter length (16-bit) and
//   text (0 for none), unique (32-bit, signed), descending (8-bit, 0 or 1).
//   The file ends with the last tag.
#include "Tag.h"

#include <string>
#include <vector>

// XB_OK, XB_ERR_OPEN for a missing file, XB_ERR_INDEX for another form or a damaged one.
int ReadIndexFile(const std::string& path, std::vector<TagDefinition>& tags);
// Replaces the file with the definitions. XB_OK, XB_ERR_CREATE or XB_ERR_WRITE.
int WriteIndexFile(const std::string& path, const std::vector<TagDefinition>& tags);
