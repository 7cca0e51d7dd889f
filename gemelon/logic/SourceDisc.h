#pragma once
// The source-disc checks without their page: the type of every track, the read speed of each kind
// (measured once a reader and cached in the registry), the blank medium the copy needs, and the
// refusals of discs that cannot be copied.
#include "CDPlayer.h"
#include "UserMessages.h"

#include <cstdint>

// What the source-disc page shows while a disc is evaluated.
class SourceDiscView : public UserMessages {
public:
    virtual void SetSpeedLine(const CString& text) = 0;
    virtual void SetMediaLine(const CString& text) = 0;
    // The progress dialog of a speed test: shown with the wait cursor, `reads` steps long.
    virtual void BeginSpeedTest() = 0;
    virtual void SetSpeedTestRange(int reads) = 0;
    virtual void SetSpeedTestPosition(int read) = 0;
    virtual void EndSpeedTest() = 0;
};

// A cached speed that says the reader could not read that kind of track.
constexpr DWORD kUnreadable = 0xFFFFFFFF;

class SourceDisc {
public:
    SourceDisc(CDPlayer& player, SourceDiscView& view);

    // The speed of the disc in the reader in blocks per second (the slowest kind of track), 0 when
    // a track's type cannot be told, -1 when a kind cannot be read. Shows the speed and medium.
    int EvaluateSpeed();
    // Measures the track of list entry `index`; blocks per second, or 0.
    uint32_t SpeedTest(int index);
    // The string id of the blank medium the disc needs (173, 174) or of its being too large (175).
    UINT GetMediaRule();
    BOOL IsCdExtra();
    BOOL HasShortTrack();
    // The refusal of Next for a disc evaluated at `speed` with that name, shown; 0 when it may go on.
    UINT CheckForNext(int speed, const CString& discName);
    // The name the page proposes for the disc: artist and title, the untitled text, or empty.
    CString ProposedName(BOOL discPresent);

    // The letter of the current reader.
    char CurrentLetter();

    static DWORD GetCachedSpeed(char letter, int type);
    static void StoreSpeed(char letter, int type, DWORD value);
    static void ForgetSpeeds(char letter);

private:
    CDPlayer& m_player;
    SourceDiscView& m_view;
};
