#include "FolderReader.h"

#include <volbuild/FileSystem.h>

#include <classlib/CTime.h>
#include <database/DNode.h>
#include <database/FNode.h>
#include <database/FileParams.h>

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// One entry of a listing; its name lies in the listing's block of names.
struct ListedEntry {
    size_t nameAt = 0;
    size_t nameLength = 0;
    DWORD attributes = 0;
    uint64_t size = 0;
    long time = 0;
    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// A folder's entries, in a few blocks: the reader takes them while the lister allocates the next.
struct Listing {
    std::string folder;
    bool ok = false;
    std::string names;
    std::vector<ListedEntry> entries;
    std::string_view Name(const ListedEntry& e) const { return std::string_view(names).substr(e.nameAt, e.nameLength); }
};

// Lists a folder tree on its own thread, folder by folder in the order the reader walks it: a
// folder, then each of its subfolders in listing order, depth first.
class FolderLister {
public:
    explicit FolderLister(const std::string& root)
        : m_thread([this, root] { Run(root); })
    {
    }
    ~FolderLister()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_thread.join();
    }
    FolderLister(const FolderLister&) = delete;
    FolderLister& operator=(const FolderLister&) = delete;

    // The next folder's listing; false when the lister has none left (it stopped on a failure).
    bool Next(Listing& out)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_listings.empty() || m_done; });
        if (m_listings.empty())
            return false;
        out = std::move(m_listings.front());
        m_listings.pop_front();
        return true;
    }

private:
    void Run(const std::string& root)
    {
        try {
            List(root);
        } catch (...) {
            // Out of memory: the reader finds no further listing and fails.
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_ready.notify_one();
    }

    // False once the reader has gone or a folder could not be listed: nothing after it is needed.
    bool List(const std::string& folder)
    {
        Listing listing;
        listing.folder = folder;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        listing.ok = search != INVALID_HANDLE_VALUE;
        if (listing.ok) {
            do {
                if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, ".."))
                    continue;
                const size_t length = std::strlen(found.cFileName);
                listing.entries.push_back({listing.names.size(), length, found.dwFileAttributes,
                    uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow,
                    long(CTime(found.ftLastWriteTime).GetTime())});
                listing.names.append(found.cFileName, length);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        std::vector<std::string> subfolders;
        for (const ListedEntry& e : listing.entries)
            if (e.IsFolder())
                subfolders.push_back(folder + "\\" + std::string(listing.Name(e)));
        const bool ok = listing.ok;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return false;
            m_listings.push_back(std::move(listing));
            m_ready.notify_one();
        }
        if (!ok)
            return false;
        for (const std::string& sub : subfolders)
            if (!List(sub))
                return false;
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Listing> m_listings;
    bool m_stop = false;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the members it uses exist
};

std::string Lower(std::string s)
{
    // A name of ASCII bytes alone lowers alike in every code page, without the conversion call.
    // Any other byte may lead a double-byte character whose second byte looks like a letter.
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
            CharLowerBuffA(s.data(), DWORD(s.size()));
            return s;
        }
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

class FolderReader {
public:
    FolderReader(IsoFileSys& fs, RecordReport& report, const RecordCallbacks& callbacks, const FolderReading& reading,
        const std::string& root)
        : m_fs(fs)
        , m_report(report)
        , m_callbacks(callbacks)
        , m_reading(reading)
        , m_lister(root)
    {
    }
    bool Add(DNode* dir, const std::string& folder);

private:
    bool AddFile(DNode* dir, const ListedEntry& e, const std::string& source, CString& name, AllNode* existing);
    void MakeUnique(CString& name, std::set<std::string>& taken, bool directory);
    void Renamed(const std::string& source, const std::string& name)
    {
        const std::string line = "renamed " + source + " -> " + name;
        m_report.renames.push_back(line);
        if (m_callbacks.note)
            m_callbacks.note(line);
    }
    bool Fail(const std::string& error)
    {
        m_report.error = error;
        return false;
    }

    IsoFileSys& m_fs;
    RecordReport& m_report;
    const RecordCallbacks& m_callbacks;
    const FolderReading m_reading;
    uint64_t m_total = 0;
    FolderLister m_lister;
};

// Names of one folder are made unique without regard to case, as readers of the disc compare them.
void FolderReader::MakeUnique(CString& name, std::set<std::string>& taken, bool directory)
{
    if (taken.insert(Lower(name.Str())).second)
        return;
    const std::string& fitted = name.Str();
    std::string stem = fitted, ext;
    const size_t dot = fitted.rfind('.');
    if (!directory && dot != std::string::npos && dot > 0) {
        stem = fitted.substr(0, dot);
        ext = fitted.substr(dot);
    }
    for (int n = 1;; ++n) {
        const std::string tag = "_" + std::to_string(n);
        CString candidate(std::string_view(
            stem.substr(0, stem.size() > 60 - ext.size() ? 60 - ext.size() : stem.size()) + tag + ext));
        if (directory)
            m_fs.MakeDirNameValid(candidate);
        else
            m_fs.MakeFileNameValid(candidate);
        if (taken.insert(Lower(candidate.Str())).second) {
            name = std::move(candidate);
            return;
        }
    }
}

bool FolderReader::Add(DNode* dir, const std::string& folder)
{
    Listing listing;
    if (!m_lister.Next(listing) || !listing.ok || listing.folder != folder)
        return Fail("cannot read the folder " + folder);

    std::set<std::string> taken;
    for (const ListedEntry& e : listing.entries) {
        const std::string_view entryName = listing.Name(e);
        std::string source;
        source.reserve(folder.size() + 1 + entryName.size());
        source.append(folder).append(1, '\\').append(entryName);
        CString name {entryName};
        if (e.IsFolder())
            m_fs.MakeDirNameValid(name);
        else
            m_fs.MakeFileNameValid(name);
        MakeUnique(name, taken, e.IsFolder());
        if (name.Str() != entryName)
            Renamed(source, name.Str());
        AllNode* existing = m_reading.merge ? dir->ValidateName(name) : nullptr;
        if (!e.IsFolder()) {
            if (!AddFile(dir, e, source, name, existing))
                return false;
            continue;
        }
        DNode* sub = nullptr;
        if (existing && existing->GetType() == 'D') {
            // A folder of the earlier session with that name takes the new entries.
            sub = static_cast<DNode*>(existing);
        } else {
            if (existing && !static_cast<FNode*>(existing)->RemoveFile())
                return Fail("cannot replace " + name.Str() + " of the earlier session");
            if (!dir->AddNode(name, &sub, e.time) || !sub)
                return Fail("cannot add the folder " + source + " to the layout");
            if (e.attributes & FILE_ATTRIBUTE_HIDDEN)
                sub->SetAttributes(BYTE(0x10 | 0x02));
        }
        if (!Add(sub, source))
            return false;
    }
    return true;
}

bool FolderReader::AddFile(
    DNode* dir, const ListedEntry& e, const std::string& source, CString& name, AllNode* existing)
{
    if (e.size > 0x7FFFFFFFu)
        return Fail("the source " + source + " is too large (" + std::to_string(e.size) + " bytes)");
    m_total += (e.size + 2047) / 2048 * 2048;
    if (m_total > 0x7FFFFFFFu)
        return Fail("the layout is beyond the 32-bit totals (more than 2 GiB of files)");
    // A source that cannot be read is found when it is copied into the image, which replaces the
    // old one only when whole.
    if (existing) {
        // A file of the earlier session with that name is replaced by the new one.
        if (existing->GetType() == 'D')
            return Fail("the folder " + name.Str() + " of the earlier session has the name of " + source);
        if (!static_cast<FNode*>(existing)->RemoveFile())
            return Fail("cannot replace " + name.Str() + " of the earlier session");
    }
    FileParams params;
    params.name = std::move(name);
    params.size = int32_t(e.size);
    params.time = int32_t(e.time);
    params.sourcePath = CString(std::string_view(source));
    params.attributes = BYTE(e.attributes & 0x27);
    params.dataMode = DM_GLOBAL;
    params.onRemovableMedia = m_reading.removableMedia;
    if (!dir->AddFile(&params, 0, nullptr, nullptr))
        return Fail("cannot add the file " + source + " to the layout");
    return true;
}

} // namespace

bool AddFolderToLayout(IsoFileSys& fs, DNode* dir, const std::string& folder, const FolderReading& reading,
    RecordReport& report, const RecordCallbacks& callbacks)
{
    FolderReader reader(fs, report, callbacks, reading, folder);
    return reader.Add(dir, folder);
}
