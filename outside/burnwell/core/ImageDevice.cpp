/*
 * An image file is served as 2048-byte sectors, and its sessions are followed from one primary
 * descriptor to the next. Open fixes the sector count that ReadSectors checks each request
 * against, so a probe past the end simply fails, which is one way FindLastSession's walk stops.
 */
#include "ImageDevice.h"

#include <cstring>
#include <vector>

ImageDevice::~ImageDevice()
{
    Close();
}

void ImageDevice::Close()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_sectors = 0;
}

bool ImageDevice::Open(const std::string& path)
{
    m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_file, &size) || size.QuadPart > LONGLONG(0xFFFFFFFFull) * 2048)
        return false;
    m_sectors = DWORD((size.QuadPart + 2047) / 2048);
    return true;
}

BOOL ImageDevice::ReadSectors(DWORD lbn, DWORD count, BYTE* out)
{
    // Comparing count with the sectors left, instead of adding it to lbn, keeps the sum from
    // wrapping; the lbn test before it keeps the subtraction from going below zero.
    if (m_file == INVALID_HANDLE_VALUE || lbn >= m_sectors || count > m_sectors - lbn)
        return FALSE;
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(lbn) * 2048;
    if (!SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN))
        return FALSE;
    DWORD got = 0;
    if (!ReadFile(m_file, out, count * 2048, &got, nullptr))
        return FALSE;
    // The last sector of an image may be short: the rest reads as zeros.
    if (got < count * 2048)
        memset(out + got, 0, count * 2048 - got);
    // At least one byte of the last sector must have come from the file: for 3 sectors, more than
    // 4096.
    return got > (count - 1) * 2048 || count == 0;
}

namespace {

bool PrimaryAt(ImageDevice& device, DWORD start, DWORD& sectors)
{
    BYTE s[2048];
    if (!device.ReadSectors(start + 16, 1, s) || s[0] != 1 || memcmp(s + 1, "CD001", 5) != 0)
        return false;
    const DWORD blocks = DWORD(s[80] | s[81] << 8 | s[82] << 16 | DWORD(s[83]) << 24);
    const DWORD bs = DWORD(s[128] | s[129] << 8);
    if (bs != 512 && bs != 1024 && bs != 2048)
        return false;
    // Blocks become whole sectors, rounded up: 1001 blocks of 512 bytes give 251.
    sectors = DWORD((uint64_t(blocks) * bs + 2047) / 2048);
    return true;
}

} // namespace

bool FindLastSession(ImageDevice& device, DWORD& lastStart, int& sessions)
{
    DWORD start = 0, sectors = 0;
    if (!PrimaryAt(device, 0, sectors))
        return false;
    sessions = 1;
    lastStart = 0;
    for (int guard = 0; guard < 99; ++guard) {
        const DWORD next = start + sectors;
        DWORD nextSectors = 0;
        // A zero size or a wrapped sum would lead back over sectors already visited. With 300
        // sectors in the first session, the next descriptor is looked for at 316.
        if (sectors == 0 || next <= start || next >= device.SectorCount() || !PrimaryAt(device, next, nextSectors))
            break;
        start = next;
        sectors = nextSectors;
        lastStart = start;
        ++sessions;
    }
    return true;
}
