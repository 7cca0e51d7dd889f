#pragma once
// The two files that make a recorded layout a catalog disc: the .CLC catalog (a RIFF form "CLCz":
// a "cath" header chunk of 1006 bytes, then one "cate" chunk an image in layout order, without
// padding) and UTILS\INFO.INI (the volume label as its section, "Catalog=1", one line an image).
//
// A "cate" chunk, offsets from its start, n the name field's length:
//   0 "cate", 4 length of what follows, 8 WORD 0, 10 WORD n = (name length + 2) & ~1,
//   12 the layout name and one or two zero bytes, 12+n WORD 12, 14+n "D:\VELTRIX\" and a zero,
//   26+n size, 30+n DOS time, 32+n DOS date (of writing), 34+n 0, 38+n 0, 42+n 24,
//   46+n width, 50+n height, 54+n planes x bits, 58+n DIB length + 2, 62+n WORD 3 (DIB follows)
//   or 0 (no thumbnail: sizes 0 and length 2), 64+n the packed DIB, then 4 zero bytes.
#include "layout/CCDcat.h"

#include <classlib/CString.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace layout {

// DOS forms of a local time: hour*2048 + minute*32 + second/2, (year-1980)*512 + month*32 + day.
WORD DosTime(const std::tm& local);
WORD DosDate(const std::tm& local);

// The header chunk and RIFF form: 1026 bytes with the RIFF length left 0.
std::vector<BYTE> CatalogHeader();
// One "cate" chunk of an image written at the given local time.
std::vector<BYTE> CatalogEntry(const CImageInfo& image, const std::tm& written);

// Writes the whole catalog; FALSE when anything failed, with the class library's text of the
// file error in *pError when given.
BOOL WriteCatalogFile(const CCDcat& cat, LPCSTR path, CString* pError = nullptr);
BOOL WriteInfoIni(const CCDcat& cat, LPCSTR path, const CString& section, CString* pError = nullptr);

// A plain 8.3 file name whose last four characters are exactly ".CLC": one to eight characters
// before it, none of them a path, wildcard or blank character or a dot.
BOOL IsValidCatalogName(const CString& name);
// The stem that the Create CD dialog keeps for its next proposal: the label up to its first '_'
// when that is not its first character, else the whole label.
CString VolumePatternOf(const CString& label);

} // namespace layout
