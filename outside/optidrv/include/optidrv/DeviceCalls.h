#pragma once
// The three calls through which the drive classes reach the optical-drive driver: open a device by
// name, send one request, close. Each tries the real device first; where the system has none, the
// driver's stand-in "optidrv.dll" is loaded, by full path, from the program's own folder, so that
// the same binaries run with or without the driver installed. Windows only.
#include <windows.h>

#include <memory>

namespace optidrv {

struct Device; // one open device, real or stand-in

// Opens the device ("\\.\OPTIDRV", "\\.\OPTIDEV0" ...) with the given CreateFile arguments.
// Null when neither the system nor the stand-in has it (GetLastError tells why).
Device* OpenDevice(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
// DeviceIoControl on the device.
BOOL ControlDevice(Device* device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
void CloseDevice(Device* device);

struct DeviceCloser {
    void operator()(Device* d) const { CloseDevice(d); }
};
using DevicePtr = std::unique_ptr<Device, DeviceCloser>;

} // namespace optidrv
