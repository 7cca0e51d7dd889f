#pragma once
// What the passes share: the progress they report in steps, the bytes a file takes on the disc,
// and the registry helper.
#include <burnwell/CVur.h>
#include <database/FNode.h>

#include <cstdint>
#include <string>

#include <windows.h>

// The value read, or the default when the key is null or the value cannot be read.
DWORD RegReadDword(HKEY key, const char* name, DWORD defaultValue);

// Progress from `from` to at most `to`, `steps` steps of 5 spread over `total` files (at least one
// file a step, so an empty layout never runs past its end).
class ProgressSteps {
public:
    ProgressSteps(CVur* worker, DWORD from, DWORD to, long total, int steps)
        : m_worker(worker)
        , m_current(from)
        , m_to(to)
        , m_perStep(total > 0 ? DWORD((total + steps - 1) / steps) : 1)
    {
        Report();
    }
    void Count()
    {
        if (++m_count < m_perStep)
            return;
        m_count = 0;
        m_current = m_current + 5 > m_to ? m_to : m_current + 5;
        Report();
    }
    void Set(DWORD value)
    {
        m_current = value;
        Report();
    }

private:
    void Report()
    {
        const DWORD triple[3] = {0, 100, m_current};
        m_worker->SetProgress(triple);
    }
    CVur* m_worker;
    DWORD m_current, m_to, m_perStep, m_count = 0;
};

// The host's status line for an entry (%1 its name), loaded once for a whole pass.
class StatusLine {
public:
    explicit StatusLine(UINT id)
    {
        if (!m_pattern.LoadString(id) || m_pattern.IsEmpty())
            m_pattern = "%1";
    }
    // The line for `name`, valid until the next call. Written into one block that is reused from
    // entry to entry: a pass formats a line for every file.
    const CString& Format(const CString& name)
    {
        const std::string& pattern = m_pattern.Str();
        const size_t at = pattern.find("%1");
        const std::string& inserted = name.Str();
        const size_t length = at == std::string::npos ? pattern.size() : pattern.size() - 2 + inserted.size();
        char* out = m_line.GetBufferSetLength(int(length));
        if (at == std::string::npos) {
            pattern.copy(out, pattern.size());
        } else {
            pattern.copy(out, at);
            inserted.copy(out + at, inserted.size());
            pattern.copy(out + at + inserted.size(), pattern.size() - at - 2, at + 2);
        }
        return m_line;
    }

private:
    CString m_pattern;
    CString m_line;
};

// Bytes a new file takes before its padding: its size, with a subheader of 8 bytes for every 2048
// begun in Mode 2 XA; a source that already carries its subheaders counts by its own size.
inline uint64_t PlannedBytes(FNode* file, bool xa)
{
    if (file->HasEmbeddedSubheaders())
        return uint64_t(uint32_t(file->GetSourceFileSize()));
    const uint64_t size = uint32_t(file->GetSize());
    return xa ? size + 8 * ((size + 2047) / 2048) : size;
}
