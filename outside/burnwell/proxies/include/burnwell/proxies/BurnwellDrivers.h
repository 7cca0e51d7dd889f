#pragma once
// The drivers through which the suite's programs reach Burnwell's automation objects. Each class
// holds one object's IDispatch pointer and nothing else, and calls its members by fixed dispatch id
// with fixed argument types; nothing is looked up by name. Every member throws what
// COleDispatchDriver throws: COleDispatchException when Burnwell reports an error (its description
// says what went wrong), COleException for a failure of OLE itself.
//
// A member that answers LPDISPATCH hands out one reference: attach it to the driver of the right
// class with AttachDispatch(p, TRUE), or Release it after a short use. A null answer means "none".
// An LPDISPATCH argument is lent for the call, without an extra reference; null is allowed.
#include <burnwell/proxies/DocumentDrivers.h>
#include <burnwell/proxies/FileSystemDrivers.h>
#include <burnwell/proxies/JewelCaseDrivers.h>
#include <burnwell/proxies/LayoutDrivers.h>
#include <burnwell/proxies/RecordSetupDrivers.h>
#include <burnwell/proxies/RecorderDrivers.h>

// Burnwell's document object.
inline constexpr const char* kBurnwellProgId = "Burnwell.Document.1";

// TRUE when the ProgID names a class whose local server is registered: the ProgID's CLSID key under
// HKEY_CLASSES_ROOT, then that class's LocalServer32 key. The server program itself is not looked for.
BOOL IsBurnwellRegistered();

// What a failed start of Burnwell (the SCODE that CreateDispatch gave) tells the user.
enum class BurnwellStartFailure {
    RegistryDamaged, // REGDB_E_CLASSNOTREG: the class is named but not registered
    RegistryMissing, // CO_E_CLASSSTRING: no ProgID
    NotFound, // CO_E_APPNOTFOUND, CO_E_SERVER_EXEC_FAILURE: no program to start
    OleError, // anything else, shown with its code
};
BurnwellStartFailure ClassifyStartFailure(SCODE sc);
