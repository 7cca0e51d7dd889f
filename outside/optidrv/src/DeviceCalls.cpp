#include "optidrv/DeviceCalls.h"

#include <string>

namespace optidrv {

struct Device {
    HANDLE real = INVALID_HANDLE_VALUE;
    void* standIn = nullptr;
};

namespace {

using OpenFn = void* (*)(const char*);
using ControlFn = BOOL (*)(void*, DWORD, void*, DWORD, void*, DWORD, DWORD*);
using CloseFn = void (*)(void*);

struct StandIn {
    OpenFn open = nullptr;
    ControlFn control = nullptr;
    CloseFn close = nullptr;
};

// Loaded at the first open that the system cannot serve and kept for the life of the process:
// its shared state outlives any one device.
const StandIn& LoadStandIn()
{
    static const StandIn standIn = [] {
        StandIn s;
        char exe[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string path(exe, n);
        path = path.substr(0, path.find_last_of('\\') + 1) + "optidrv.dll";
        if (HMODULE module = LoadLibraryA(path.c_str())) {
            s.open = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(module, "StandInOpen")));
            s.control = reinterpret_cast<ControlFn>(reinterpret_cast<void*>(GetProcAddress(module, "StandInControl")));
            s.close = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GetProcAddress(module, "StandInClose")));
            if (!s.open || !s.control || !s.close)
                s = StandIn();
        }
        return s;
    }();
    return standIn;
}

} // namespace

Device* OpenDevice(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    HANDLE real = CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
    if (real != INVALID_HANDLE_VALUE)
        return new Device {real, nullptr};
    const DWORD why = GetLastError();
    const StandIn& s = LoadStandIn();
    if (!s.open) {
        SetLastError(why);
        return nullptr;
    }
    void* standIn = s.open(path);
    return standIn ? new Device {INVALID_HANDLE_VALUE, standIn} : nullptr;
}

BOOL ControlDevice(Device* device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
{
    if (!device) {
        if (returned)
            *returned = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (device->standIn)
        return LoadStandIn().control(device->standIn, code, in, inSize, out, outSize, returned);
    return DeviceIoControl(device->real, code, in, inSize, out, outSize, returned, nullptr);
}

void CloseDevice(Device* device)
{
    if (!device)
        return;
    if (device->standIn)
        LoadStandIn().close(device->standIn);
    else
        CloseHandle(device->real);
    delete device;
}

} // namespace optidrv
