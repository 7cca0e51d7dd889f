/*
 * Gives each drive request a default answer, so a drive class replaces just the requests it can
 * carry out. Playing, reading and door control return CD_NOT_SUPPORTED, while capability questions
 * such as CanReadAudio answer no. What works here without hardware is the table of contents:
 * SetToc takes it over, GetToc lends it out, and GetTrackEntry and GetTocSummary copy values from
 * it. The object owns one table at a time through m_pToc.
 */
#include "cdrom/cdrom_cl.h"

IMPLEMENT_DYNCREATE(cdrom_cl, CObject)

cdrom_cl::~cdrom_cl()
{
    // SetToc took ownership of the table, so it ends with the object; deleting a null pointer does
    // nothing.
    delete m_pToc;
}

void cdrom_cl::SetToc(toc_cl* toc)
{
    // Handing in the table already held must not free it, or m_pToc would point at dead memory. A
    // different table, or null, frees the old one, and with it the pointers earlier callers got
    // from GetToc.
    if (toc != m_pToc)
        delete m_pToc;
    m_pToc = toc;
}

BOOL cdrom_cl::IsAvailable()
{
    return TRUE;
}

int cdrom_cl::ReadToc()
{
    // With no disc to ask, this clears the id and texts of the table through Reset and reports
    // success, also when no table is set.
    if (m_pToc)
        m_pToc->Reset();
    return 0;
}

int cdrom_cl::ReadMultiSessionToc()
{
    return CD_NOT_SUPPORTED;
}

BOOL cdrom_cl::IsDriverDrive()
{
    return FALSE;
}

int cdrom_cl::CanReadAudio()
{
    return 0;
}

int cdrom_cl::CanReadMode2()
{
    return 0;
}

int cdrom_cl::GetDriveCount()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::SelectDrive(uint16_t)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ReleaseDrive()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetCapabilities(uint16_t*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetMediaStatus(uint16_t*, int*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::PlayAudio(int, int)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::PlayTracks(uint8_t, uint8_t, int)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::PauseAudio()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ResumeAudio()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::StopAudio()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetPlayPositionAndIndex(uint8_t*, uint8_t*, int*, BOOL)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetPlayPosition(uint8_t*, int*, BOOL)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::EjectDisc()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::Request86()
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::SetChannelOn(int, BOOL)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::SetChannelVolume(int, uint8_t)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::BeginAudioRead(int, int, int*, int*, int*, int, int)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ReadAudioBlock(int*, void*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ReadAudioFrames(int, int, void*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::Reserved30()
{
    return CD_NOT_SUPPORTED;
}

void cdrom_cl::Reserved31() { }

int cdrom_cl::ReadDataSectors(int, int, void*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ReadSectorAndMode(int, int, void*, cdSectorInfo*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::ReadRawSectors(int, int, void*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetTrackType(uint8_t, cdSectorInfo*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetTrackGap(uint8_t, int*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetTrackPlayLength(uint8_t, int*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetTocCount()
{
    return 1;
}

int cdrom_cl::SelectToc(int)
{
    return 0;
}

toc_cl* cdrom_cl::GetToc(int)
{
    // The index plays no part, in step with GetTocCount answering 1. The caller borrows the
    // pointer and must not delete it; it may be null.
    return m_pToc;
}

char cdrom_cl::GetDriveLetter(uint16_t)
{
    return 0;
}

int cdrom_cl::LockDoor(BOOL)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::CanReadMultiSession()
{
    return 0;
}

BOOL cdrom_cl::DetectLongGap()
{
    return FALSE;
}

int cdrom_cl::GetSessionInfo(uint8_t, cdSessionInfo*)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::Request83(int, int, int)
{
    return CD_NOT_SUPPORTED;
}

int cdrom_cl::GetScsiAddress(uint8_t*, uint8_t*, uint8_t*)
{
    return CD_NOT_SUPPORTED;
}

uint16_t cdrom_cl::GetReadBufferSize()
{
    return 0;
}

int cdrom_cl::SetReadBufferSize(uint16_t)
{
    return CD_NOT_SUPPORTED;
}

void cdrom_cl::ResetReadBufferSize() { }

BOOL cdrom_cl::Request88(uint16_t)
{
    return FALSE;
}

int cdrom_cl::GetTrackEntry(uint8_t n, int* start, int* length, uint8_t* flags)
{
    // Tracks count from 1. A missing table and a number outside it both end in -1 with the outputs
    // untouched.
    const track_cl* t = m_pToc ? m_pToc->GetTrack(n) : nullptr;
    if (!t)
        return -1;
    // A null output pointer means that the caller does not want that value.
    if (start)
        *start = t->m_start;
    if (length)
        *length = t->m_length;
    if (flags)
        *flags = t->m_flags;
    return 0;
}

int cdrom_cl::GetTocSummary(uint8_t* count, int* firstStart, int* discLength)
{
    if (!m_pToc)
        return -1;
    if (count)
        *count = m_pToc->m_nTracks;
    if (firstStart)
        *firstStart = m_pToc->m_firstStart;
    if (discLength)
        *discLength = m_pToc->m_discLength;
    return 0;
}
