#pragma once
// Storing into and loading from memory, for tests of stored forms.
#include <classlib/core.h>

#include <functional>
#include <string>
#include <vector>

inline std::vector<BYTE> Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.GetBytes();
}

// Loads from a copy of the bytes; the archive is closed before returning.
inline void Loaded(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Close();
}

inline std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v));
    return out;
}

// The cause of the exception of class E that the call throws, or -1 when it throws none.
template<class E> int CauseOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (E* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

inline int ArchiveCause(const std::function<void()>& call)
{
    return CauseOf<CArchiveException>(call);
}
inline int FileCause(const std::function<void()>& call)
{
    return CauseOf<CFileException>(call);
}
