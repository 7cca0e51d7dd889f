/*
 * Lets a test read afterwards what a source did to its host. The combo is a member, and the same
 * one is handed out on each call, so its items and visibility can be checked once the source is
 * gone; the host must therefore outlive a source that uses the combo in its destructor.
 */
#pragma once
// A host for sources under test: it records messages, keeps a combo box's items in a list and
// answers the display kind and the thumbnail option it is set to.
#include "sources/SourceHost.h"

#include <memory>
#include <utility>
#include <vector>

struct RecordingCombo : CSourceCombo {
    std::vector<std::pair<CString, DWORD_PTR>> items;
    int selected = -1;
    BOOL shown = FALSE;
    void Reset() override
    {
        items.clear();
        selected = -1;
    }
    int AddString(const CString& text, DWORD_PTR data) override
    {
        items.emplace_back(text, data);
        // The index is never negative, so a source that stops on a failed insert goes on to its
        // last item.
        return int(items.size() - 1);
    }
    int GetCount() const override { return int(items.size()); }
    // The index is not checked and must lie below GetCount.
    DWORD_PTR GetItemData(int i) const override { return items[std::size_t(i)].second; }
    CString GetText(int i) const override { return items[std::size_t(i)].first; }
    void Select(int i) override { selected = i; }
    void Show(BOOL show) override { shown = show; }
};

struct RecordingHost : CSourceHost {
    std::vector<UINT> messages;
    std::vector<CString> texts;
    RecordingCombo combo;
    BOOL palette = FALSE;
    int sizeOption = 0;
    BOOL IsPaletteDisplay() const override { return palette; }
    void ShowMessage(UINT id, UINT) override { messages.push_back(id); }
    void ShowText(const CString& text) override { texts.push_back(text); }
    // Null sends a source down its path without a progress display.
    std::unique_ptr<CSourceProgress> StartProgress(const CString&) override { return nullptr; }
    CSourceCombo* SourceCombo() override { return &combo; }
    int ThumbnailSizeOption() const override { return sizeOption; }
    CString LoadString(UINT id) const override
    {
        CString s;
        // The id shows in the text, so a test can tell which string was loaded.
        s.Format("string %u", id);
        return s;
    }
};
