// The stand-in's three entry points: open a device by its name, answer one request packet, close.
// Every request is answered from the served disc and the shared drive state; a Windows 95 request
// fails its call when the driver status is not 0, an NT request carries the status in the packet
// only. Nothing leaves an entry point as an exception.
#include "Drives.h"

#include "optidrv/Requests.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace optidrv {
namespace {

// What one open handle remembers. The arrays are indexed by letter because a single handle can
// address several drives. A seen value of 0 means the letter was never asked about, as generations
// start at 1.
struct Handle {
    bool nt = false;
    int device = 0;
    unsigned seen[26] = {}; // the generation of each letter this handle last answered about
    bool doorLocked[26] = {};
    bool driveLocked[26] = {};
    double throttleUntil = 0; // milliseconds on the performance counter
};

double NowMs()
{
    // Queried once, on the first call, since the counter's frequency is fixed while the system
    // runs.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Where the head is now; a play that has run to its end is over.
uint32_t Position(SharedLetter& s)
{
    // An expired play is written back as stopped at its end, so callers must hold the Guard.
    if (s.playState == 1) {
        const uint32_t elapsed = GetTickCount() - s.playTick;
        // Milliseconds become frames at 75 a second: a play from frame 150 stands at 300 after
        // 2000 ms. The unsigned elapsed time survives one wrap of the tick count.
        const uint64_t at = s.playFrom + uint64_t(elapsed) * 75 / 1000;
        if (at < s.playTo)
            return uint32_t(at);
        s.playState = 0;
        s.head = s.playTo;
    }
    return s.playState == 2 ? s.pausedAt : s.head;
}

// Splits frames into minutes, seconds and frames as plain binary numbers: 10000 gives 2, 13 and
// 25, since 133 whole seconds leave 25 frames.
void MsfBytes(uint32_t frames, uint8_t* m, uint8_t* s, uint8_t* f)
{
    *m = uint8_t(frames / 4500);
    *s = uint8_t(frames / 75 % 60);
    *f = uint8_t(frames % 75);
}

class Server {
public:
    // Both references and the packet pointer must outlive the object, which is made for a single
    // request.
    Server(Handle& h, uint8_t* packet)
        : m_h(h)
        , m_packet(packet)
        , m_drives(Drives::Instance())
    {
    }

    // Whether the letter answers one byte short.
    bool ShortReply() const { return m_short; }

    // Answers the packet; returns the driver status written into it.
    uint32_t Answer(uint8_t request)
    {
        // Comes first, so that the request sees the current settings and disc; the letter records
        // are not refreshed again while it is served, except by an eject.
        m_drives.Refresh();
        // The same field carries the drive in and the status out, so it is read before the answer
        // overwrites it.
        const uint32_t drive = Get<PlainPacket>().drive;
        // An NT packet numbers the CD-ROM drives from 0; a Windows 95 packet holds the letter
        // index, so 3 means D.
        m_letter = m_h.nt ? m_drives.LetterOfOrdinal(drive) : (drive < 26 ? int(drive) : -1);
        uint32_t status = kStatusIllegalRequest;
        if (request == kRequest88) {
            status = 0; // the driver writes nothing back for it
        } else if (m_letter >= 0 && m_drives.At(m_letter).cdrom) {
            Letter& letter = m_drives.At(m_letter);
            // The handle's first request about a letter adopts the current generation, so a disc
            // already in the drive is not reported as a change.
            if (m_h.seen[m_letter] == 0)
                m_h.seen[m_letter] = letter.generation;
            // The disc check sits here so that the handlers named in NeedsDisc can use the layout
            // without testing for a disc themselves.
            status = NeedsDisc(request) && !letter.present ? kStatusNotReady : Serve(request, letter);
            m_short = letter.settings.shortReply;
        }
        if (request != kRequest88)
            Get<PlainPacket>().drive = status;
        char line[96];
        std::snprintf(line, sizeof line, "%c: %02X %08lX", m_letter >= 0 ? 'A' + m_letter : '?', request,
            static_cast<unsigned long>(status));
        std::string text = line;
        // The arguments are still intact after the answer, because the read and lock handlers do
        // not write to them.
        if (request == kReadSectors) {
            const auto& p = Get<ReadSectorsPacket>();
            std::snprintf(
                line, sizeof line, " lba %lu count %u raw %u", static_cast<unsigned long>(p.lba), p.count, p.raw);
            text += line;
        } else if (request == kLockDoor || request == kLockDrive) {
            const unsigned lock
                = request == kLockDoor ? unsigned(Get<LockDoorPacket>().lock != 0) : Get<LockDrivePacket>().lock;
            std::snprintf(line, sizeof line, " lock %u", lock);
            text += line;
        }
        // Several programs share one drive: the process tells whose request it was.
        std::snprintf(line, sizeof line, " pid %lu", static_cast<unsigned long>(GetCurrentProcessId()));
        text += line;
        m_drives.Log(text);
        return status;
    }

private:
    // Views the same packet bytes as the structure the request calls for. StandInControl has
    // already matched the buffer size to the request, so the type chosen must belong to that
    // request.
    template<class P> P& Get() { return *reinterpret_cast<P*>(m_packet); }

    // A request missing from this list is served even with an empty drive, as audio status and
    // stop are. One that relies on the track list belongs in it: DiscInformation takes the first
    // and last track without testing for an empty list.
    static bool NeedsDisc(uint8_t r)
    {
        switch (r) {
        case kHeadLocation:
        case kQChannel:
        case kDiscInfo:
        case kTrackInfo:
        case kPlayAudio:
        case kResumeAudio:
        case kReadSectors:
            return true;
        default:
            return false;
        }
    }

    uint32_t Serve(uint8_t r, Letter& letter)
    {
        switch (r) {
        case kDeviceStatus:
            Get<DeviceStatusPacket>().deviceStatus
                = kStatusRawReading | kStatusAudioPlay | kStatusChannelControl | (letter.present ? 0 : kStatusNoDisc);
            return 0;
        case kDriveInfo:
            return DriveInformation(letter);
        case kMediaChanged: {
            // The answer is 1 while the handle has seen the current generation and 0 after a
            // change. Asking also acknowledges the change, so a second query gives 1 again.
            Get<MediaChangedPacket>().answer = m_h.seen[m_letter] == letter.generation ? 1 : 0;
            m_h.seen[m_letter] = letter.generation;
            return 0;
        }
        case kDiscInfo:
            return DiscInformation(letter);
        case kTrackInfo:
            return TrackInformation(letter);
        case kReadSectors:
            return ReadSectors(letter);
        case kQChannel:
            return QChannel(letter);
        case kHeadLocation:
        case kAudioStatus:
        case kPlayAudio:
        case kStopAudio:
        case kResumeAudio:
            return Audio(r, letter);
        case kGetChannels:
        case kSetChannels:
            return ChannelRequest(r);
        case kLockDoor:
            // The flag belongs to this handle and letter, while the count that Lock adjusts is
            // common to all processes.
            return Lock(m_h.doorLocked[m_letter], Get<LockDoorPacket>().lock != 0);
        case kLockDrive:
            return Lock(m_h.driveLocked[m_letter], Get<LockDrivePacket>().lock != 0);
        case kEject:
            return Eject();
        // Accepted with status 0 and no other effect.
        case kRequest83:
        case kRequest86:
            return 0;
        default:
            return kStatusIllegalRequest;
        }
    }

    uint32_t TrackInformation(Letter& letter)
    {
        auto& p = Get<TrackInfoPacket>();
        // Tracks are matched by number, not by position in the list; a number that is not found
        // ends as an illegal request.
        for (const LayoutTrack& t : letter.layout.Tracks()) {
            if (uint32_t(t.number) == p.track) {
                p.start = FramesToRedBook(t.start);
                p.control = uint8_t((t.IsData() ? kControlData : 0) | 0x01);
                return 0;
            }
        }
        return kStatusIllegalRequest;
    }

    // Play, pause-then-stop, resume and what the drive reports of them.
    uint32_t Audio(uint8_t r, Letter& letter)
    {
        // Held for the whole request, so that another process cannot change the play between
        // reading the position and acting on it.
        Drives::Guard shared(m_drives);
        SharedLetter& s = shared[m_letter];
        // Called for its side effect too: a play past its end is retired before the state is
        // looked at, so status does not report it as playing and stop does not pause it.
        const uint32_t at = Position(s);
        switch (r) {
        case kHeadLocation:
            // Goes back from absolute frames to logical blocks: frame 150 is block 0, and anything
            // before it is reported as 0.
            Get<HeadLocationPacket>().position = at >= kFirstTrackStart ? at - kFirstTrackStart : 0;
            return 0;
        case kAudioStatus: {
            auto& p = Get<AudioStatusPacket>();
            p.audioStatus = s.playState == 1 ? kAudioPlaying : s.playState == 2 ? kAudioPaused : 0;
            p.startMode = p.endMode = 0;
            // The range of the last play is reported even after that play has ended.
            p.start = s.lastStart;
            p.end = s.lastEnd;
            return 0;
        }
        case kPlayAudio: {
            const auto& p = Get<PlayAudioPacket>();
            // The packet counts logical blocks, so 150 is added to reach the disc's scale. The
            // sums are 64 bits wide to keep a huge block number from wrapping into the valid
            // range.
            const uint64_t from = uint64_t(p.start) + kFirstTrackStart, to = uint64_t(p.end) + kFirstTrackStart;
            // The end is exclusive, so a play may run right up to the lead-out; an empty or
            // reversed range is refused.
            if (from >= to || to > letter.layout.LeadOut())
                return kStatusIllegalRequest;
            s.playState = 1;
            s.playFrom = uint32_t(from);
            s.playTo = uint32_t(to);
            s.playTick = GetTickCount();
            s.lastStart = p.start;
            s.lastEnd = p.end;
            return 0;
        }
        case kStopAudio:
            // The first stop pauses a play; a second one ends it.
            if (s.playState == 1) {
                s.playState = 2;
                s.pausedAt = at;
            } else if (s.playState == 2) {
                s.playState = 0;
                s.head = at;
            }
            return 0;
        default: // kResumeAudio
            // Only a paused play can resume; playing and stopped drives both refuse.
            if (s.playState != 2)
                return kStatusIllegalRequest;
            s.playState = 1;
            // The pause point becomes the new start and the clock restarts, while the old end
            // stays. A play paused at 300 and resumed stands at 375 one second later.
            s.playFrom = s.pausedAt;
            s.playTick = GetTickCount();
            return 0;
        }
    }

    uint32_t ChannelRequest(uint8_t r)
    {
        Drives::Guard shared(m_drives);
        // Setting goes through Channels as well, which marks the values as set. Without that, the
        // next query would replace them with the defaults.
        SharedLetter& s = Channels(shared);
        if (r == kGetChannels) {
            auto& p = Get<GetChannelsPacket>();
            p.input0 = s.input0;
            p.volume0 = s.volume0;
            p.input1 = s.input1;
            p.volume1 = s.volume1;
        } else {
            const auto& p = Get<SetChannelsPacket>();
            s.input0 = p.input0;
            s.volume0 = p.volume0;
            s.input1 = p.input1;
            s.volume1 = p.volume1;
        }
        return 0;
    }

    uint32_t Eject()
    {
        {
            // The inner scope releases the mutex before the settings file is written and read
            // again, so other processes do not wait for that work.
            Drives::Guard shared(m_drives);
            SharedLetter& s = shared[m_letter];
            // The count sums the locks of handles in all processes, so a lock held by another
            // program also stops the eject.
            if (s.locks > 0)
                return kStatusIllegalRequest; // medium removal prevented
            s.playState = 0;
        }
        m_drives.WriteSetting(m_letter, "Tray", "Open");
        // The raised serial makes this look at the file immediately, so the open tray and the new
        // generation are in place before the request returns.
        m_drives.Refresh();
        return 0;
    }

    SharedLetter& Channels(Drives::Guard& shared)
    {
        SharedLetter& s = shared[m_letter];
        // A fresh or reset section holds zeros, which would mean silence; the first use under the
        // Guard sets inputs 0 and 1 at full volume instead.
        if (!s.channelsSet) {
            s.input0 = 0;
            s.volume0 = 255;
            s.input1 = 1;
            s.volume1 = 255;
            s.channelsSet = 1;
        }
        return s;
    }

    // Locks keep the disc in; they never keep other readers out.
    uint32_t Lock(bool& held, bool lock)
    {
        // A repeated lock or unlock changes nothing. One handle thus adds at most one for each
        // kind of lock, which is the amount StandInClose takes back.
        if (held == lock)
            return 0;
        held = lock;
        Drives::Guard shared(m_drives);
        shared[m_letter].locks += lock ? 1 : -1;
        return 0;
    }

    uint32_t DriveInformation(Letter& letter)
    {
        const auto& p = Get<DriveInfoPacket>();
        // The packet carries the address of a second buffer in the caller's own memory. It must
        // hold the whole record, since the copy below is not cut to size.
        if (p.buffer == 0 || p.size < sizeof(DriveInfo))
            return kStatusIllegalRequest;
        // Zeroed first, so fields not assigned below reach the caller as 0.
        DriveInfo info {};
        info.unitStatus = letter.present ? 0 : kUnitNotReady;
        info.target = letter.settings.target;
        info.lun = letter.settings.lun;
        info.adapter = letter.settings.adapter;
        info.features = letter.settings.features;
        info.changeFlags = kChangeAskBeforeStatus;
        std::memcpy(reinterpret_cast<void*>(uintptr_t(p.buffer)), &info, sizeof info);
        return 0;
    }

    uint32_t DiscInformation(Letter& letter)
    {
        auto& p = Get<DiscInfoPacket>();
        const DiscLayout& d = letter.layout;
        // The whole-disc form spans all sessions: the first and last track of the disc, and the
        // lead-out of its last session.
        if (p.selectorFlags == kDiscInfoSelector) {
            p.firstTrack = uint32_t(d.Tracks().front().number);
            p.lastTrack = uint32_t(d.Tracks().back().number);
            p.leadOut = FramesToRedBook(d.LeadOut());
            return 0;
        }
        if (p.selectorFlags != kSessionInfoSelector)
            return kStatusIllegalRequest;
        const unsigned asked = p.sessionAsked;
        // The selector doubles as the valid mark on return. It is cleared before the range test
        // and set again only once the record is complete, so a missing session gives status 0 with
        // an unmarked record.
        p.selectorFlags = 0;
        if (asked < 1 || asked > d.Sessions().size())
            return 0; // no such session: the record is not marked valid
        const LayoutSession& s = d.Sessions()[asked - 1];
        p.firstTrack = uint32_t(s.firstTrack);
        p.lastTrack = uint32_t(s.lastTrack);
        p.leadOut = FramesToRedBook(s.leadOut);
        p.firstSession = 1;
        p.lastSession = uint8_t(d.Sessions().size());
        p.sessionReported = uint8_t(asked);
        // The start is given as an absolute frame number, whereas the lead-out above goes through
        // FramesToRedBook.
        for (const LayoutTrack& t : d.Tracks()) {
            if (t.number == s.firstTrack)
                p.firstTrackStart = t.start;
        }
        p.selectorFlags = kSessionValid;
        return 0;
    }

    uint32_t ReadSectors(Letter& letter)
    {
        const auto& p = Get<ReadSectorsPacket>();
        const bool raw = p.raw != 0;
        // The stated sector size must agree with the raw flag, because Read writes 2352 or 2048
        // bytes a sector whatever the packet says.
        if (p.addressMode != 0 || p.buffer == 0 || p.bytesPerSector != (raw ? 2352 : 2048))
            return kStatusIllegalRequest;
        // One bad block fails the entire request before anything is copied. This comes before the
        // disc-end test, so a bad range past the lead-out still gives a medium error.
        if (letter.settings.IsBad(p.lba, p.count))
            return kStatusMediumError;
        // Block 0 is frame 150. Kept in 64 bits so that the end test below cannot wrap; once it
        // has passed, the narrowing in the Read call loses nothing.
        const uint64_t frame = uint64_t(p.lba) + kFirstTrackStart;
        if (frame + p.count > letter.layout.LeadOut())
            return kStatusIllegalRequest;
        auto* out = reinterpret_cast<uint8_t*>(uintptr_t(p.buffer));
        switch (letter.layout.Read(uint32_t(frame), p.count, raw, out)) {
        case DiscLayout::ReadResult::Ok:
            break;
        case DiscLayout::ReadResult::FileError:
            return kStatusMediumError;
        default:
            return kStatusIllegalRequest;
        }
        // Reached only by successful reads, so failures return without a wait.
        Throttle(letter.settings.speed, p.count);
        return 0;
    }

    // Keeps the long-run rate of this handle's reads at that of an n-speed drive.
    void Throttle(unsigned speed, unsigned sectors)
    {
        if (speed == 0)
            return;
        const double now = NowMs();
        // Time is booked from the end of the previous booking, or from now if that has passed, so
        // idle time is not saved up as credit for a later burst.
        const double start = m_h.throttleUntil > now ? m_h.throttleUntil : now;
        // At speed 4 a second holds 300 sectors, so a read of 30 books 100 ms.
        m_h.throttleUntil = start + sectors * 1000.0 / (75.0 * speed);
        const double wait = m_h.throttleUntil - now;
        // Waits under a millisecond are not slept but remain booked, so many small reads still add
        // up to the right rate.
        if (wait >= 1)
            Sleep(DWORD(wait));
    }

    uint32_t QChannel(Letter& letter)
    {
        uint32_t at;
        {
            // The lock covers only the position; the rest comes from this process's own layout.
            Drives::Guard shared(m_drives);
            at = Position(shared[m_letter]);
        }
        auto& p = Get<QChannelPacket>();
        const DiscLayout& d = letter.layout;
        const LayoutTrack* t = d.TrackAt(at);
        uint32_t relative;
        if (t) {
            p.controlAdr = uint8_t((t->IsData() ? kControlData : 0) | 0x01);
            p.track = ToBcd(unsigned(t->number));
            p.index = at < t->start ? 0 : 1;
            // In the pregap the relative time counts down to the track start: with a start at
            // 1000, frames 990 and 1010 both give 10, told apart by index 0 and 1.
            relative = at < t->start ? t->start - at : at - t->start;
        } else {
            // The lead-out of the disc or of a session.
            p.controlAdr = 0x01;
            p.track = 0xAA;
            p.index = 1;
            relative = 0;
        }
        MsfBytes(relative, &p.minute, &p.second, &p.frame);
        p.zero = 0;
        MsfBytes(at, &p.absMinute, &p.absSecond, &p.absFrame);
        return 0;
    }

    Handle& m_h;
    uint8_t* m_packet;
    Drives& m_drives;
    // Stays -1 when the packet names no known drive, which the log shows as a question mark.
    int m_letter = -1;
    bool m_short = false;
};

// "\\.\OPTIDRV" is the Windows 95 driver, "\\.\OPTIDEV0" to "\\.\OPTIDEV6" the NT devices.
bool ParseDeviceName(const char* path, bool* nt, int* device)
{
    if (std::strncmp(path, "\\\\.\\", 4) != 0)
        return false;
    const char* name = path + 4;
    if (_stricmp(name, "OPTIDRV") == 0) {
        *nt = false;
        *device = 0;
        return true;
    }
    // The digit is looked at only after the seven letters match, so a shorter name ends the test
    // at its terminator. Requiring the end right after the digit rejects longer names.
    if (_strnicmp(name, "OPTIDEV", 7) == 0 && name[7] >= '0' && name[7] <= '6' && name[8] == 0) {
        *nt = true;
        *device = name[7] - '0';
        return true;
    }
    return false;
}

} // namespace
} // namespace optidrv

using namespace optidrv;

extern "C" {

// Opens a device; null with ERROR_FILE_NOT_FOUND when the stand-in serves no such device.
__declspec(dllexport) void* StandInOpen(const char* path)
{
    try {
        bool nt = false;
        int device = 0;
        if (!path || !ParseDeviceName(path, &nt, &device)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        Drives& drives = Drives::Instance();
        // Brings the host adapter numbers up to date before the device count is taken from them.
        drives.Refresh();
        // With a highest host adapter of 2, devices 0 to 2 open and 3 is reported as not found.
        if (nt && device >= drives.DeviceCount()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        // The caller owns the handle until it passes it to StandInClose.
        auto* h = new Handle;
        h->nt = nt;
        h->device = device;
        return h;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// Answers one request in place, as DeviceIoControl would.
__declspec(dllexport) BOOL
    StandInControl(void* handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
{
    try {
        if (returned)
            *returned = 0;
        auto* h = static_cast<Handle*>(handle);
        bool ntForm = false;
        const int request = RequestOfCode(code, &ntForm);
        // The control code must be known and of the same form, Windows 95 or NT, as the name the
        // handle was opened with.
        if (!h || request < 0 || ntForm != h->nt) {
            SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        const uint32_t size = PacketSize(uint8_t(request));
        // Request and answer share one buffer of exactly the packet's size; the handlers write
        // through typed views of it and make no size checks on it themselves.
        if (size == 0 || !in || in != out || inSize != size || outSize != size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Server server(*h, static_cast<uint8_t*>(out));
        const uint32_t status = server.Answer(uint8_t(request));
        // Only the reported count is one short; the packet itself has been answered in full.
        if (returned)
            *returned = server.ShortReply() ? size - 1 : size;
        // The packet and the count are already filled in, so a Windows 95 caller can still read
        // the status after the failed call.
        if (!h->nt && status != 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
}

// Closes a device; the locks it held are given back.
__declspec(dllexport) void StandInClose(void* handle)
{
    // An exception ends here because it must not cross the C interface into the caller.
    try {
        auto* h = static_cast<Handle*>(handle);
        if (!h)
            return;
        Drives& drives = Drives::Instance();
        {
            Drives::Guard shared(drives);
            // Door and drive locks were counted separately, so a letter held by both gives back 2.
            // This must happen before the handle is deleted, as its flags are the only record of
            // what it added.
            for (int i = 0; i < 26; ++i)
                shared[i].locks -= int(h->doorLocked[i]) + int(h->driveLocked[i]);
        }
        delete h;
    } catch (...) {
    }
}

} // extern "C"
