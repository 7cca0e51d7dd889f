#pragma once
// A sound file reached through its own handle: frame-indexed sample transfers and the data
// length. The class library's file handle underneath is never opened.
#include "sound/ClassLibrary.h"

#include <cstdint>

class CAudioFile : public CFile {
public:
    CAudioFile() = default;

    virtual int Create() = 0;
    virtual int Exists() = 0;
    virtual int Delete() = 0;
    virtual unsigned ReadFrames(void* buffer, uint32_t first, uint32_t count) = 0;
    virtual void WriteFrames(const void* buffer, uint32_t first, uint32_t count) = 0;
    virtual uint32_t GetDataLength() const = 0;
    virtual void SetDataLength(uint32_t length) = 0;
    virtual uint32_t GetFrameCount() const = 0;
    virtual uint16_t GetChannels() const = 0;
    virtual void SetChannels(uint16_t channels) = 0;
    virtual uint32_t GetSampleRate() const = 0;
    virtual uint16_t GetBytesPerSample() const = 0;
    virtual uint16_t GetBitsPerSample() const = 0;

    int m_bReadOnly = 1;
};
