#include "cdrom/cWin32cd.h"

#include "DriverState.h"
#include "optidrv/Requests.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(cWinNTcd, cWin32cd)

namespace {

const char kDevicePathFormat[] = "\\\\.\\%s%1d";
const char kDeviceName[] = "OPTIDEV";
constexpr int kMaxDevices = 7;

// Gives every CD-ROM letter its ordinal and the first device whose drive information for that
// ordinal names the device itself as the host adapter.
void BuildLetterTable(cdrom::DriverState& d, int devices)
{
    uint8_t ordinal = 0;
    for (uint16_t i = 0; i < 26; ++i) {
        char root[4];
        cdrom::RootOf(i, root);
        if (GetDriveTypeA(root) != DRIVE_CDROM)
            continue;
        cdrom::LetterDevice& letter = d.letters[i];
        letter.ordinal = ordinal;
        for (int k = 0; k < devices; ++k) {
            optidrv::DriveInfo info {};
            optidrv::DriveInfoPacket p {ordinal, uint32_t(uintptr_t(&info)), sizeof info, 0};
            DWORD returned = 0;
            optidrv::ControlDevice(
                d.nt[k].get(), optidrv::NtCode(optidrv::kDriveInfo), &p, sizeof p, &p, sizeof p, &returned);
            if (p.drive == 0 && returned == sizeof p && info.adapter == k) {
                letter.device = d.nt[k].get();
                break;
            }
        }
        ++ordinal;
    }
}

} // namespace

cWinNTcd::cWinNTcd()
{
    m_codeSet = 1;
    cdrom::DriverState& d = cdrom::Driver();
    if (d.instances++ != 0)
        return; // the devices are this process's first object's: a second one stays unavailable
    int opened = 0;
    for (; opened < kMaxDevices; ++opened) {
        char path[32];
        std::snprintf(path, sizeof path, kDevicePathFormat, kDeviceName, opened);
        d.nt[opened].reset(optidrv::OpenDevice(path, GENERIC_READ, 0, OPEN_EXISTING, 0));
        if (!d.nt[opened])
            break;
    }
    m_deviceCount = uint8_t(opened);
    if (opened > 0)
        d.handle = d.nt[0].get();
    BuildLetterTable(d, opened);
}

cWinNTcd::~cWinNTcd()
{
    cdrom::DriverState& d = cdrom::Driver();
    if (--d.instances == 0) {
        d.handle = nullptr;
        for (optidrv::DevicePtr& device : d.nt)
            device.reset();
        for (cdrom::LetterDevice& letter : d.letters)
            letter.device = nullptr;
    }
}

BOOL cWinNTcd::IsAvailable()
{
    return m_deviceCount > 0;
}

int cWinNTcd::SelectDrive(uint16_t n)
{
    return FinishSelect(extCdrom_cl::SelectDrive(n), n);
}

int cWinNTcd::ReleaseDrive()
{
    m_isDriverDrive = 0;
    return extCdrom_cl::ReleaseDrive();
}

// NT devices complete every call; the packet's status tells the request's fate.
BOOL cWinNTcd::CheckDriverResult(BOOL, uint32_t status)
{
    return status == 0;
}
