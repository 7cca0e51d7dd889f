#include "cdrom/cWin32cd.h"

#include "DriverState.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(cWin95cd, cWin32cd)

namespace {

const char kDevicePathFormat[] = "\\\\.\\%s";
const char kDriverName[] = "OPTIDRV";

} // namespace

cWin95cd::cWin95cd()
{
    m_codeSet = 0;
    cdrom::DriverState& d = cdrom::Driver();
    if (d.instances++ == 0) {
        char path[32];
        std::snprintf(path, sizeof path, kDevicePathFormat, kDriverName);
        d.win95.reset(optidrv::OpenDevice(path, GENERIC_READ, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE));
        d.handle = d.win95.get();
    }
}

cWin95cd::~cWin95cd()
{
    cdrom::DriverState& d = cdrom::Driver();
    if (--d.instances == 0) {
        d.handle = nullptr;
        d.win95.reset();
    }
}

BOOL cWin95cd::IsAvailable()
{
    return cdrom::Driver().handle != nullptr;
}

int cWin95cd::SelectDrive(uint16_t n)
{
    return FinishSelect(extCdrom_cl::SelectDrive(n), n);
}

int cWin95cd::ReleaseDrive()
{
    m_isDriverDrive = 0;
    return extCdrom_cl::ReleaseDrive();
}

// The Windows 95 driver fails the call itself when a request fails.
BOOL cWin95cd::CheckDriverResult(BOOL ok, uint32_t)
{
    return ok & 0xFF;
}
