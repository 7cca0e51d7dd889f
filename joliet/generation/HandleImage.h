#pragma once
// The temporary image as the writers see it: one Win32 file handle shared by every writer, each
// write at its own offset. Writes that continue one another are gathered into a few runs and
// reach the file in large pieces: the directory writer hands over one sector at a time and the
// path-table writers one record, and a file write under Wine costs far more than the copy.
#include <volbuild/ImageFile.h>

#include <windows.h>

#include <cstdint>
#include <vector>

class HandleImageFile : public volbuild::ImageFile {
public:
    explicit HandleImageFile(HANDLE file)
        : m_file(file)
    {
    }
    // Writes what is still held; a caller that needs to know whether it arrived calls Flush first.
    ~HandleImageFile() override { Flush(); }
    HandleImageFile(const HandleImageFile&) = delete;
    HandleImageFile& operator=(const HandleImageFile&) = delete;

    // May hold the bytes until Flush. False once any write failed, this one or an earlier one.
    bool WriteAt(uint64_t offset, const void* bytes, size_t n) override;
    // Sees every byte written before it.
    bool ReadAt(uint64_t offset, void* bytes, size_t n) override;
    bool Seek(uint64_t offset);
    // Writes every held run; false when any write since the file was opened failed.
    bool Flush();

private:
    struct Run {
        uint64_t offset = 0;
        std::vector<uint8_t> bytes;
        uint64_t End() const { return offset + bytes.size(); }
    };
    bool WriteThrough(uint64_t offset, const void* bytes, size_t n);
    bool FlushRun(Run& run);

    HANDLE m_file;
    std::vector<Run> m_runs;
    bool m_failed = false;
};
