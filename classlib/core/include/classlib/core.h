#pragma once
// The core of the class library, for callers: include this one header.
#include <classlib/CArchive.h>
#include <classlib/CArray.h>
#include <classlib/CDumpContext.h>
#include <classlib/CFile.h>
#include <classlib/CList.h>
#include <classlib/CMap.h>
#include <classlib/CMemFile.h>
#include <classlib/CObject.h>
#include <classlib/CRuntimeClass.h>
#include <classlib/CString.h>
#include <classlib/CTime.h>
// The application object belongs to the window layer, which only the Windows build has.
#if __has_include(<classlib/CWinApp.h>)
#include <classlib/CWinApp.h>
#endif
#include <classlib/Collections.h>
#include <classlib/Exceptions.h>
#include <classlib/Export.h>
#include <classlib/OwnedHandle.h>
#include <classlib/ResourceChain.h>
#include <classlib/Types.h>
