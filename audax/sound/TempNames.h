#pragma once
// Names for the working copy and the undo file of a document: the working directory, the document's
// title and an extension ("Take 3.WRK"). A name that is taken gets a number ("Take 3 (2).WRK"), so
// two documents of the same title never share a file and no unrelated file is ever overwritten.
#include "sound/ClassLibrary.h"

// The document's file name without folder and extension.
CString FileTitleOf(const CString& path);
// Reserves a free name by creating it empty and answers it; empty when no name could be created
// (the folder is missing or not writable).
CString ReserveTempName(const CString& directory, const CString& documentPath, const char* extension);
