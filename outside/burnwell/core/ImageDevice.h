#pragma once
// A disc image file as the device an earlier session is read from: 2048-byte sectors, the disc's
// sector 0 at the file's start.
#include <burnwell/TargetDevice.h>

#include <string>

class ImageDevice : public TargetDevice {
public:
    ImageDevice() = default;
    ~ImageDevice() override;
    ImageDevice(const ImageDevice&) = delete;
    ImageDevice& operator=(const ImageDevice&) = delete;

    bool Open(const std::string& path);
    void Close();
    // Sectors the image holds, a last partial sector counted whole.
    DWORD SectorCount() const { return m_sectors; }
    BOOL ReadSectors(DWORD lbn, DWORD count, BYTE* out) override;

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    DWORD m_sectors = 0;
};

// The start of the image's last session, found by following the sessions from sector 0: each
// session's primary descriptor gives its volume space size, after which the next one may begin.
// False when the image holds no ISO 9660 volume at sector 16.
bool FindLastSession(ImageDevice& device, DWORD& lastStart, int& sessions);
