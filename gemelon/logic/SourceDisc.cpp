/*
 * Judges the disc in the source reader: how fast each kind of track reads, what blank medium a
 * copy needs, and whether the copy must be refused. EvaluateSpeed picks the longest track of each
 * type, takes its speed from the registry or has SpeedTest measure it, and returns the slowest;
 * CheckForNext is then given that number. The object holds only references to the player and the
 * view, which must outlive it, so the checks read the track list afresh.
 */
#include "SourceDisc.h"

#include "../res/Ids.h"
#include "Registration.h"
#include "common/Registry.h"

#include <mmsystem.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSectors = 10; // each read
constexpr int kRawBytes = 2352;
constexpr int kFullCount = 7000;
constexpr int kMargin = 230;
constexpr int kAttempts = 10;

// Null marks a type that has no cached speed; GetCachedSpeed and StoreSpeed then leave the
// registry alone.
const char* TypeValueName(int type)
{
    switch (type) {
    case kTypeMode1:
        return "Mode 1";
    case kTypeMode2:
        return "Mode 2";
    case kTypeAudio:
        return "Audio";
    default:
        return nullptr;
    }
}

CString ReaderKeyPath(char letter)
{
    CString path;
    path.Format("%s\\%c:", gemelon::kPerformanceKey, letter);
    return path;
}

CString Number(long n)
{
    CString s;
    s.Format("%ld", n);
    return s;
}

} // namespace

SourceDisc::SourceDisc(CDPlayer& player, SourceDiscView& view)
    : m_player(player)
    , m_view(view)
{
}

char SourceDisc::CurrentLetter()
{
    const uint16_t n = m_player.GetDriveNumber();
    return m_player.GetDriveLetter(n == 0 ? 1 : n);
}

// A result of 0 covers an unknown type, a key that will not open and a stored 0 alike;
// EvaluateSpeed answers it by measuring.
DWORD SourceDisc::GetCachedSpeed(char letter, int type)
{
    const char* name = TypeValueName(type);
    if (!name)
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ReaderKeyPath(letter), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key)
        != ERROR_SUCCESS)
        return 0;
    const DWORD value = RegReadDword(key, name, 0);
    RegCloseKey(key);
    return value;
}

void SourceDisc::StoreSpeed(char letter, int type, DWORD value)
{
    const char* name = TypeValueName(type);
    if (!name)
        return;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ReaderKeyPath(letter), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        return;
    RegWriteDword(key, name, value);
    RegCloseKey(key);
}

void SourceDisc::ForgetSpeeds(char letter)
{
    gemelon::DeleteKeyTree(HKEY_LOCAL_MACHINE, ReaderKeyPath(letter));
}

namespace {

// The drive can read the track in the form a copy reads it: audio and Mode 2 tracks raw, which
// not every drive does, Mode 1 tracks as data.
bool CanTimeReads(cdrom_cl& drive, uint8_t track, cdSectorInfo* info)
{
    if (drive.GetTrackType(track, info) != 0)
        return false;
    switch (info->type) {
    case kTypeMode1:
        return true;
    case kTypeMode2:
        return drive.CanReadMode2() != 0;
    case kTypeAudio:
        return drive.CanReadAudio() != 0;
    default:
        return false;
    }
}

} // namespace

// Times successive reads of 10 sectors from the start of the track. A refusal before the test
// begins returns 0 without touching the cache. Once BeginSpeedTest has run, a failed read only
// leaves the loop, so that the unlocking and EndSpeedTest still happen.
uint32_t SourceDisc::SpeedTest(int index)
{
    cdrom_cl* drive = m_player.GetDrive();
    CTrackList& list = m_player.GetTrackList();
    if (!drive || index < 0 || index >= list.GetSize())
        return 0;
    cdSectorInfo info {};
    if (!CanTimeReads(*drive, list.GetEntry(index)->GetTrack(), &info))
        return 0;

    m_view.BeginSpeedTest();
    m_player.Lock(1);
    std::vector<uint8_t> buffer(size_t(kSectors) * kRawBytes);
    // The table of contents gives absolute frames; reads take logical block addresses.
    int address = list.GetTrackStart(index) - 150;
    const int length = list.GetTrackLength(index);
    int count = kFullCount;
    BOOL full = TRUE;
    // Tracks under 7230 frames get a shorter run, whose speed is returned but not cached.
    if (length - kMargin < kFullCount) {
        count = length - kMargin;
        full = FALSE;
    }
    // Rounds down to whole reads and leaves one out for the untimed read: 7000 gives 6990, which
    // is 699 timed reads, and a track of 400 frames gives 170, then 160. The lower bound keeps one
    // timed read for very short tracks.
    count = std::max(count - count % kSectors - kSectors, kSectors);
    drive->LockDoor(TRUE);
    auto read = [&](int lba) {
        return info.type == kTypeMode1 ? drive->ReadDataSectors(lba, kSectors, buffer.data())
                                       : drive->ReadRawSectors(lba, kSectors, buffer.data());
    };
    // This read and the pause come before the clock starts. Its result is ignored, and the timed
    // reads begin 10 sectors further on.
    read(address);
    address += kSectors;
    Sleep(1000);
    const DWORD start = timeGetTime();
    const int reads = count / kSectors;
    m_view.SetSpeedTestRange(reads);
    m_view.SetSpeedTestPosition(0);
    bool failed = false;
    for (int j = 0; j < reads && !failed; ++j) {
        int attempt = 0;
        // Tries the same address up to 10 times. The time spent counts, so a track that needs
        // retries measures slower.
        while (attempt < kAttempts && read(address) != 0)
            ++attempt;
        if (attempt == kAttempts) {
            failed = true;
            break;
        }
        address += kSectors;
        if (j % 10 == 0)
            m_view.SetSpeedTestPosition(j);
    }
    const DWORD end = timeGetTime();
    m_player.Lock(0);
    m_view.EndSpeedTest();
    drive->LockDoor(FALSE);

    const char letter = CurrentLetter();
    if (failed) {
        // A stored 0 reads as no speed, so the next evaluation measures again.
        StoreSpeed(letter, info.type, 0);
        return 0;
    }
    // Unsigned subtraction stays right when timeGetTime wraps to 0, and the minimum of 1 prevents
    // a division by zero. 6990 sectors in 10000 ms give 699 blocks per second.
    const DWORD elapsed = std::max<DWORD>(end - start, 1);
    const uint32_t speed = uint32_t(uint64_t(count) * 1000 / elapsed);
    if (full)
        StoreSpeed(letter, info.type, speed);
    return speed;
}

int SourceDisc::EvaluateSpeed()
{
    cdrom_cl* drive = m_player.GetDrive();
    CTrackList& list = m_player.GetTrackList();
    const char letter = CurrentLetter();
    int longest[4] = {-1, -1, -1, -1}; // list index of the longest track of each type
    int result = 0;
    bool typed = drive != nullptr;
    for (int i = 0; i < list.GetSize() && typed; ++i) {
        cdSectorInfo info {};
        // One track of unknown type ends the whole evaluation with 0. The check also bounds the
        // index into longest, so a type above 3 would need a larger array.
        if (drive->GetTrackType(list.GetEntry(i)->GetTrack(), &info) != 0 || info.type == kTypeOther
            || info.type == kTypeUnknown || info.type > kTypeAudio) {
            typed = false;
            break;
        }
        int& best = longest[info.type];
        if (best < 0 || list.GetTrackLength(i) > list.GetTrackLength(best))
            best = i;
    }
    if (!typed) {
        m_view.Show(IDS_TRACK_TYPE_UNKNOWN, nullptr, MB_ICONEXCLAMATION);
    } else {
        for (int type = kTypeMode1; type <= kTypeAudio; ++type) {
            if (longest[type] < 0)
                continue;
            DWORD speed = GetCachedSpeed(letter, type);
            if (speed == 0)
                speed = SpeedTest(longest[type]);
            // Still 0 after measuring is treated like the cached kUnreadable; one such kind makes
            // the result for the whole disc -1.
            if (speed == 0 || speed == kUnreadable) {
                m_view.Show(IDS_TRACK_UNREADABLE, nullptr, MB_ICONEXCLAMATION);
                result = -1;
                break;
            }
            if (result == 0 || int(speed) < result)
                result = int(speed);
        }
    }
    // Below 75 the multiple would be shown as 0, so another text gives the blocks alone: 450 is
    // shown as 6 and 450, 60 just as 60. An empty list with a drive present leaves 0 and gets the
    // cannot-read line without a message box.
    if (result != 0 && result != -1 && result / 75 >= 1) {
        m_view.SetSpeedLine(FormatMessageText(IDS_READ_SPEED, Number(result / 75), Number(result)));
        CString rule;
        rule.LoadString(GetMediaRule());
        m_view.SetMediaLine(rule);
    } else {
        if (result != 0 && result != -1)
            m_view.SetSpeedLine(FormatMessageText(IDS_READ_SPEED_SLOW, Number(result)));
        else
            m_view.SetSpeedLine(FormatMessageText(IDS_CANNOT_READ, nullptr));
        // The previous disc's medium says nothing about this one.
        m_view.SetMediaLine(CString());
    }
    return result;
}

UINT SourceDisc::GetMediaRule()
{
    CTrackList& list = m_player.GetTrackList();
    cdrom_cl* drive = m_player.GetDrive();
    long total = 0;
    for (int i = 0; i < list.GetSize(); ++i)
        total += list.GetTrackLength(i);
    cdSessionInfo session {};
    const bool multi = drive && drive->CanReadMultiSession() && drive->GetSessionInfo(1, &session) == 0
        && session.firstSession != session.lastSession;
    // All tracks count, selected or not, and the limits include this allowance: a single-session
    // disc of 283500 frames reaches 294750 and still gets the first rule, one frame more does not.
    total += multi ? 6750 : 11250;
    if (total <= 294750)
        return IDS_MEDIA_63_OR_74;
    if (total > 344250)
        return IDS_MEDIA_TOO_LARGE;
    return IDS_MEDIA_74;
}

BOOL SourceDisc::IsCdExtra()
{
    cdrom_cl* drive = m_player.GetDrive();
    toc_cl* toc = m_player.GetTrackList().GetToc();
    if (!drive || !toc || toc->m_nTracks <= 1)
        return FALSE;
    cdSessionInfo session {};
    // Exactly two sessions are required; a drive that cannot report them makes the answer FALSE.
    if (!drive->CanReadMultiSession() || drive->GetSessionInfo(1, &session) != 0
        || session.lastSession - session.firstSession != 1)
        return FALSE;
    // Tracks 1 and n of the disc itself: a stored play list may have reordered the list.
    const track_cl* first = toc->GetTrack(1);
    const track_cl* last = toc->GetTrack(toc->m_nTracks);
    return first && last && !(first->m_flags & kTrackData) && (last->m_flags & kTrackData);
}

BOOL SourceDisc::HasShortTrack()
{
    CTrackList& list = m_player.GetTrackList();
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list.GetTrackLength(i) < 300)
            return TRUE;
    }
    return FALSE;
}

UINT SourceDisc::CheckForNext(int speed, const CString& discName)
{
    UINT refusal = 0;
    // The first reason that applies wins, so at most one message is shown. EvaluateSpeed gives 0
    // for an empty list too, hence the look at the list size to choose the text.
    if (speed == 0 || speed == -1)
        refusal = m_player.GetTrackList().GetSize() > 0 ? IDS_TRACK_UNREADABLE : IDS_NO_DISC;
    else if (GetMediaRule() == IDS_MEDIA_TOO_LARGE)
        refusal = IDS_TOO_LARGE;
    else if (IsCdExtra())
        refusal = IDS_CD_EXTRA;
    else if (HasShortTrack())
        refusal = IDS_SHORT_TRACK;
    else if (discName.IsEmpty())
        refusal = IDS_NEED_DISC_NAME;
    if (refusal != 0)
        m_view.Show(refusal, nullptr, MB_ICONEXCLAMATION);
    return refusal;
}

CString SourceDisc::ProposedName(BOOL discPresent)
{
    if (!discPresent)
        return CString();
    CTrackList& list = m_player.GetTrackList();
    // One of the two is enough; the separator stays even when the other is empty.
    if (!list.GetArtist().IsEmpty() || !list.GetTitle().IsEmpty())
        return list.GetArtist() + " - " + list.GetTitle();
    CString untitled;
    untitled.LoadString(IDS_UNTITLED);
    return untitled;
}
