#pragma once
// The server process lives while any of its objects does (or a client holds a lock on its class
// factory). When the last one goes, the thread that runs the server is told to quit.
#include <windows.h>

namespace burnwell {

class ServerLifetime {
public:
    // The thread whose message loop serves the objects; 0 while no server runs (as in tests that
    // make objects in their own process).
    static void SetServerThread(DWORD threadId);
    static void ObjectCreated();
    static void ObjectDestroyed();
    static void Lock();
    static void Unlock();
    static long Count();
};

} // namespace burnwell
