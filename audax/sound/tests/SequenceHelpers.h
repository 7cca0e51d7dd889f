#pragma once
// What the sequence tests share: settings under a scratch key with a working directory of their
// own, and reading a sound back whole.
#include "sound/AudioSequence.h"

#include "testkit/ScratchKey.h"
#include "testkit/TempDir.h"

#include <memory>
#include <string>

struct SequenceBench {
    testkit::ScratchKey key;
    testkit::TempDir dir;
    CAppSettings settings {key.Path().c_str()};

    SequenceBench() { settings.m_strWorkingDirectory = (dir.Path() + "\\").c_str(); }

    // A sequence on `path`, opened, with a working copy when asked.
    std::unique_ptr<CAudioSequence> Open(const std::string& path, unsigned blockSize, int cacheBlocks, bool workCopy)
    {
        auto sequence = std::make_unique<CAudioSequence>(path.c_str(), blockSize, cacheBlocks, settings);
        if (!sequence->Open())
            return nullptr;
        if (workCopy) {
            CString name = ReserveTempNameFor(path, "WRK");
            sequence->OpenAuxFile(name, kWorkCopy, sequence->m_pFormat);
        }
        return sequence;
    }

    CString ReserveTempNameFor(const std::string& path, const char* extension);
};

// Every byte of the sound, block by block.
std::string ReadSound(CAudioSequence& sequence);
// Writes `bytes` as block `index`.
void WriteBytes(CAudioSequence& sequence, unsigned index, const std::string& bytes);
// The RIFF size a finished file states equals its length - 8.
bool RiffSizeFits(const std::string& path);
// The samples of a WAVE file as sox decodes them (a failure text when sox refuses the file).
std::string DecodedBySox(const std::string& path);

// A folder of `kilobytes` on its own file system for the test's lifetime: a real full disk.
class SmallDisk {
public:
    SmallDisk(const testkit::TempDir& dir, const char* name, unsigned kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    std::string Folder() const { return m_path + "\\"; }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted = false;
};
