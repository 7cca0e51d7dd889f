#pragma once
// The "CF_SAMPLES" clipboard record: no audio, only which view of this process copied which
// frames. Its view field is a pointer of this process, so it is followed only for a view that is
// still alive here and whose window owns the clipboard; a record that a second instance wrote, or
// one left by a view since closed, names nothing.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#pragma pack(push, 1)
struct ClipSamplesRecord {
    uint32_t view; // the copying view
    uint8_t reserved[8]; // written as zeros, never read
    uint32_t firstFrame; // the view's selection at the copy
    uint32_t lastFrame;
};
#pragma pack(pop)
static_assert(sizeof(ClipSamplesRecord) == 20, "the clipboard record has 20 bytes");

// The views of this process that may stand in a clipboard record, each with its window. A view
// adds itself when created and removes itself before it goes.
template<typename View> class CClipSources {
public:
    void Add(const View* view, HWND window) { m_views.push_back({view, window}); }
    void Remove(const View* view)
    {
        m_views.erase(std::remove_if(m_views.begin(), m_views.end(), [&](const Entry& e) { return e.view == view; }),
            m_views.end());
    }
    // The record for a copy of first .. last by `view`.
    static ClipSamplesRecord Record(const View* view, uint32_t first, uint32_t last)
    {
        ClipSamplesRecord record {};
        record.view = uint32_t(reinterpret_cast<uintptr_t>(view));
        record.firstFrame = first;
        record.lastFrame = last;
        return record;
    }
    // The view that `size` bytes of clipboard data at `data` name, when the record is whole, the
    // view is one of these and its window owns the clipboard; null otherwise. *record receives it.
    const View* Find(const void* data, size_t size, HWND clipboardOwner, ClipSamplesRecord* record) const
    {
        if (!data || size < sizeof(ClipSamplesRecord))
            return nullptr;
        ClipSamplesRecord read;
        std::memcpy(&read, data, sizeof read);
        for (const Entry& e : m_views) {
            if (uint32_t(reinterpret_cast<uintptr_t>(e.view)) == read.view && e.window == clipboardOwner
                && clipboardOwner) {
                *record = read;
                return e.view;
            }
        }
        return nullptr;
    }

private:
    struct Entry {
        const View* view;
        HWND window;
    };
    std::vector<Entry> m_views;
};
