#pragma once
// Starting OLE for the calling thread, and the message filter that OLE consults while one of the
// thread's outgoing calls waits for its server.
#include <classlib/Export.h>
#include <classlib/Types.h>

class COleMessageFilter;

// Initialises the OLE libraries for the calling thread (a single-threaded apartment) and installs
// the library's default message filter. FALSE when OLE could not be initialised; a second call on
// the same thread succeeds and does nothing more.
CLASSLIB_API BOOL AfxOleInit();
// Revokes and deletes the message filter and uninitialises OLE; for the end of a thread that called
// AfxOleInit. Nothing happens when AfxOleInit did not succeed.
CLASSLIB_API void AfxOleTerm();

// Replaces the thread's message filter: the current one is revoked and deleted, the new one (owned
// from now on, may be null) is registered with OLE. FALSE when the new filter could not be registered;
// it is still owned and installed then.
CLASSLIB_API BOOL AfxOleSetMessageFilter(COleMessageFilter* pFilter);

// The program's OLE lock: a count of what keeps it running for OLE's sake (a client holds one while
// it drives a server's document). Process-wide; the count never goes below 0.
CLASSLIB_API void AfxOleLockApp();
CLASSLIB_API void AfxOleUnlockApp();
// TRUE when no lock is held.
CLASSLIB_API BOOL AfxOleCanExitApp();
