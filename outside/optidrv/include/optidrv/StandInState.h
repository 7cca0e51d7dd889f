#pragma once
// The section that every process using the driver stand-in shares: play and door state per drive
// letter, and a serial that writers of the settings file raise so that readers look at it again
// at once. Guarded by the named mutex; the serial is only ever raised, with an interlocked add.
#include <cstdint>

namespace optidrv {

constexpr char kStandInSharedName[] = "OptiDrvStandIn.State.2";
constexpr char kStandInMutexName[] = "OptiDrvStandIn.Lock.2";
constexpr uint32_t kStandInStateVersion = 2;

// Play and door state of one letter.
struct SharedLetter {
    uint32_t playState; // 0 stopped, 1 playing, 2 paused
    uint32_t playFrom, playTo; // absolute frames of the play in progress
    uint32_t playTick; // GetTickCount at the start of the play in progress
    uint32_t pausedAt; // absolute frame
    uint32_t head; // absolute frame where the head rests when nothing plays
    uint32_t lastStart, lastEnd; // logical frames of the last play asked for
    uint8_t input0, volume0, input1, volume1;
    uint32_t channelsSet;
    int32_t locks; // door and drive locks held by open handles
};

struct SharedState {
    uint32_t version;
    volatile long settingsSerial;
    SharedLetter letters[26];
};

} // namespace optidrv
