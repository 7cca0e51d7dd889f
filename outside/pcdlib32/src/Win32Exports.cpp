// The library's Win32 side, and the only file that includes windows.h: the exported calls, the
// handle tables, files and global memory. Everything it decodes comes from the portable core.
#define PCDLIB32_BUILD
#include "pcdlib32/pcdlib32.h"

#include "DiscInfo.h"
#include "ImageFile.h"
#include "OverviewFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

// An open file handle, closed with its owner.
struct FileCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using FileHandle = std::unique_ptr<void, FileCloser>;

class Win32File : public pcd::ByteSource {
public:
    Win32File(FileHandle file, std::uint64_t size)
        : m_file(std::move(file))
        , m_size(size)
    {
    }

    std::uint64_t Size() const override { return m_size; }
    bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override
    {
        if (offset > m_size || size > m_size - offset)
            return false;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file.get(), at, nullptr, FILE_BEGIN))
            return false;
        while (size > 0) {
            DWORD got = 0;
            const DWORD want = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
            if (!ReadFile(m_file.get(), out, want, &got, nullptr) || got == 0)
                return false;
            out += got;
            size -= got;
        }
        return true;
    }

private:
    FileHandle m_file;
    std::uint64_t m_size;
};

std::unique_ptr<pcd::ByteSource> OpenFile(const char* path)
{
    HANDLE h = CreateFileA(
        path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    FileHandle file(h);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return nullptr;
    return std::make_unique<Win32File>(std::move(file), static_cast<std::uint64_t>(size.QuadPart));
}

// A DIB given back through PcdFreeDib, kept for the next load of the same size: under Wine a fresh
// block of a picture's size costs a page fault for every page, more than decoding the picture.
class SpareBlock {
public:
    SpareBlock() = default;
    SpareBlock(const SpareBlock&) = delete;
    SpareBlock& operator=(const SpareBlock&) = delete;
    ~SpareBlock()
    {
        if (m_block)
            GlobalFree(m_block);
    }
    // The kept block when it has exactly `bytes`, else null.
    HGLOBAL Take(std::size_t bytes)
    {
        if (!m_block || GlobalSize(m_block) != bytes)
            return nullptr;
        HGLOBAL block = m_block;
        m_block = nullptr;
        return block;
    }
    // Keeps an unlocked block, freeing the one kept before.
    void Keep(HGLOBAL block)
    {
        if (m_block)
            GlobalFree(m_block);
        m_block = block;
    }

private:
    HGLOBAL m_block = nullptr;
};

// A movable global block for one DIB: locked while the load writes it, kept as the spare unless
// handed out. Every byte of it is written by the load, so a reused block shows nothing old.
class GlobalDib : public pcd::DibAllocator {
public:
    explicit GlobalDib(SpareBlock& spare)
        : m_spare(spare)
    {
    }
    ~GlobalDib() override
    {
        if (m_locked)
            GlobalUnlock(m_block);
        if (m_block)
            m_spare.Keep(m_block);
    }
    std::uint8_t* Allocate(std::size_t bytes) override
    {
        m_block = m_spare.Take(bytes);
        if (!m_block)
            m_block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!m_block)
            return nullptr;
        m_locked = static_cast<std::uint8_t*>(GlobalLock(m_block));
        return m_locked;
    }
    // Unlocked, as callers expect to lock it themselves.
    HGLOBAL Release()
    {
        if (m_locked)
            GlobalUnlock(m_block);
        m_locked = nullptr;
        HGLOBAL block = m_block;
        m_block = nullptr;
        return block;
    }

private:
    SpareBlock& m_spare;
    HGLOBAL m_block = nullptr;
    std::uint8_t* m_locked = nullptr;
};

// Open images and overviews by handle. Handles are numbers that are never reused, so a stale one
// is refused rather than taken for a newer object.
struct Library {
    std::mutex lock;
    std::uintptr_t lastHandle = 0;
    std::map<std::uintptr_t, std::unique_ptr<pcd::ImageFile>> images;
    std::map<std::uintptr_t, std::unique_ptr<pcd::OverviewFile>> overviews;
    SpareBlock spare;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

template<class T> T* Find(std::map<std::uintptr_t, std::unique_ptr<T>>& table, const void* handle)
{
    auto it = table.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.end() ? nullptr : it->second.get();
}

// Runs one call under the library's lock; no exception leaves the library.
template<class F> PCDSTATUS Guarded(F&& call)
{
    try {
        std::lock_guard<std::mutex> hold(TheLibrary().lock);
        return call(TheLibrary());
    } catch (const std::bad_alloc&) {
        return PCD_ERR_MEMORY;
    } catch (...) {
        return PCD_ERR_INTERNAL;
    }
}

template<class F> PCDSTATUS WithImage(HPCDIMAGE handle, F&& call)
{
    return Guarded([&](Library& lib) -> PCDSTATUS {
        pcd::ImageFile* image = Find(lib.images, handle);
        return image ? call(*image) : PCD_ERR_ARGUMENT;
    });
}

template<class F> PCDSTATUS WithOverview(HPCDOVERVIEW handle, F&& call)
{
    return Guarded([&](Library& lib) -> PCDSTATUS {
        pcd::OverviewFile* overview = Find(lib.overviews, handle);
        return overview ? call(*overview) : PCD_ERR_ARGUMENT;
    });
}

} // namespace

PCDSTATUS PCDAPI PcdOpenImage(const char* path, HPCDIMAGE* image)
{
    if (!path || !image)
        return PCD_ERR_ARGUMENT;
    return Guarded([&](Library& lib) -> PCDSTATUS {
        auto file = OpenFile(path);
        if (!file)
            return PCD_ERR_OPEN;
        const std::uintptr_t handle = ++lib.lastHandle;
        lib.images[handle] = std::make_unique<pcd::ImageFile>(std::move(file));
        *image = reinterpret_cast<HPCDIMAGE>(handle);
        return PCD_OK;
    });
}

PCDSTATUS PCDAPI PcdCloseImage(HPCDIMAGE image)
{
    return Guarded([&](Library& lib) -> PCDSTATUS {
        return lib.images.erase(reinterpret_cast<std::uintptr_t>(image)) ? PCD_OK : PCD_ERR_ARGUMENT;
    });
}

PCDSTATUS PCDAPI PcdReadImageInfo(HPCDIMAGE image, void* info)
{
    if (!info)
        return PCD_ERR_ARGUMENT;
    return WithImage(image, [&](pcd::ImageFile& file) { return file.ReadInfo(static_cast<std::uint8_t*>(info)); });
}

PCDSTATUS PCDAPI PcdGetResolution(HPCDIMAGE image, int* resolution)
{
    if (!resolution)
        return PCD_ERR_ARGUMENT;
    return WithImage(image, [&](pcd::ImageFile& file) {
        *resolution = file.Resolution();
        return PCDSTATUS {PCD_OK};
    });
}

PCDSTATUS PCDAPI PcdSetResolution(HPCDIMAGE image, int resolution)
{
    return WithImage(image, [&](pcd::ImageFile& file) { return file.SetResolution(resolution); });
}

PCDSTATUS PCDAPI PcdSetFormat(HPCDIMAGE image, int format)
{
    return WithImage(image, [&](pcd::ImageFile& file) { return file.SetFormat(format); });
}

PCDSTATUS PCDAPI PcdGetImageRect(HPCDIMAGE image, PCDRECT* rect)
{
    if (!rect)
        return PCD_ERR_ARGUMENT;
    return WithImage(image, [&](pcd::ImageFile& file) { return file.GetRect(*rect); });
}

PCDSTATUS PCDAPI PcdSetProgress(HPCDIMAGE image, PCDPROGRESSPROC callback, void* data)
{
    return WithImage(image, [&](pcd::ImageFile& file) {
        file.SetProgress({callback, data});
        return PCDSTATUS {PCD_OK};
    });
}

PCDSTATUS PCDAPI PcdLoadImage(HPCDIMAGE image, const PCDRECT* rect, HGLOBAL* dib)
{
    if (!rect || !dib)
        return PCD_ERR_ARGUMENT;
    return WithImage(image, [&](pcd::ImageFile& file) {
        GlobalDib block(TheLibrary().spare);
        PCDSTATUS status = file.Load(*rect, block);
        if (status == PCD_OK)
            *dib = block.Release();
        return status;
    });
}

PCDSTATUS PCDAPI PcdOpenOverview(const char* path, HPCDOVERVIEW* overview)
{
    if (!path || !overview)
        return PCD_ERR_ARGUMENT;
    return Guarded([&](Library& lib) -> PCDSTATUS {
        auto file = OpenFile(path);
        if (!file)
            return PCD_ERR_OPEN;
        std::unique_ptr<pcd::OverviewFile> opened;
        if (PCDSTATUS status = pcd::OverviewFile::Open(std::move(file), opened))
            return status;
        const std::uintptr_t handle = ++lib.lastHandle;
        lib.overviews[handle] = std::move(opened);
        *overview = reinterpret_cast<HPCDOVERVIEW>(handle);
        return PCD_OK;
    });
}

PCDSTATUS PCDAPI PcdCloseOverview(HPCDOVERVIEW overview)
{
    return Guarded([&](Library& lib) -> PCDSTATUS {
        return lib.overviews.erase(reinterpret_cast<std::uintptr_t>(overview)) ? PCD_OK : PCD_ERR_ARGUMENT;
    });
}

PCDSTATUS PCDAPI PcdGetOverviewResolution(HPCDOVERVIEW overview, int* resolution)
{
    if (!resolution)
        return PCD_ERR_ARGUMENT;
    return WithOverview(overview, [&](pcd::OverviewFile& file) {
        *resolution = file.Resolution();
        return PCDSTATUS {PCD_OK};
    });
}

PCDSTATUS PCDAPI PcdSetOverviewResolution(HPCDOVERVIEW overview, int resolution)
{
    return WithOverview(overview, [&](pcd::OverviewFile& file) { return file.SetResolution(resolution); });
}

PCDSTATUS PCDAPI PcdGetOverviewImage(HPCDOVERVIEW overview, unsigned short* number)
{
    if (!number)
        return PCD_ERR_ARGUMENT;
    return WithOverview(overview, [&](pcd::OverviewFile& file) {
        *number = static_cast<unsigned short>(file.Selected());
        return PCDSTATUS {PCD_OK};
    });
}

PCDSTATUS PCDAPI PcdSelectOverviewImage(HPCDOVERVIEW overview, int number)
{
    return WithOverview(overview, [&](pcd::OverviewFile& file) { return file.Select(number); });
}

PCDSTATUS PCDAPI PcdGetOverviewRect(HPCDOVERVIEW overview, PCDRECT* rect)
{
    if (!rect)
        return PCD_ERR_ARGUMENT;
    return WithOverview(overview, [&](pcd::OverviewFile& file) { return file.GetRect(*rect); });
}

PCDSTATUS PCDAPI PcdSetOverviewFormat(HPCDOVERVIEW overview, int format)
{
    return WithOverview(overview, [&](pcd::OverviewFile& file) { return file.SetFormat(format); });
}

PCDSTATUS PCDAPI PcdLoadOverviewImage(HPCDOVERVIEW overview, HGLOBAL* dib)
{
    if (!dib)
        return PCD_ERR_ARGUMENT;
    return WithOverview(overview, [&](pcd::OverviewFile& file) {
        GlobalDib block(TheLibrary().spare);
        PCDSTATUS status = file.Load(block);
        if (status == PCD_OK)
            *dib = block.Release();
        return status;
    });
}

PCDSTATUS PCDAPI PcdFreeDib(HGLOBAL dib)
{
    if (!dib)
        return PCD_ERR_ARGUMENT;
    return Guarded([&](Library& lib) -> PCDSTATUS {
        const UINT flags = GlobalFlags(dib);
        if (flags == GMEM_INVALID_HANDLE)
            return PCD_ERR_ARGUMENT;
        // An unlocked block becomes the spare for the next load; any other is freed as it is.
        // GlobalFree answers the handle itself when it is not a block that can be freed.
        if ((flags & GMEM_LOCKCOUNT) == 0 && GlobalSize(dib) != 0) {
            lib.spare.Keep(dib);
            return PCDSTATUS {PCD_OK};
        }
        return GlobalFree(dib) != nullptr ? PCDSTATUS {PCD_ERR_ARGUMENT} : PCDSTATUS {PCD_OK};
    });
}

PCDSTATUS PCDAPI PcdReadDiscInfo(const char* path, PCDDISCINFO* info)
{
    if (!path || !info)
        return PCD_ERR_ARGUMENT;
    return Guarded([&](Library&) -> PCDSTATUS {
        auto file = OpenFile(path);
        return file ? pcd::ReadDiscInfo(*file, *info) : PCDSTATUS {PCD_ERR_OPEN};
    });
}
