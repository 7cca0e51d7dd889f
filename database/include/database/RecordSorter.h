#pragma once
// Turns a list of file record numbers into (key, record number) pairs sorted by size, by track, or by
// source volume with large and small files alternating inside each volume.
#include <database/BalancedArray.h>
#include <database/Export.h>

#include <cstdint>
#include <vector>

class Database;

class DATABASE_API RecordSorter {
public:
    struct Pair {
        int32_t key;
        int32_t record;
    };
    static_assert(sizeof(Pair) == 8);

    explicit RecordSorter(Database* database = nullptr)
        : m_database(database)
    {
    }

    void SetDatabase(Database* database) { m_database = database; }
    void BuildBySize(CBalancedIntArray& records);
    void BuildByTrack(CBalancedIntArray& records);
    // By volume label index, then by size; each volume's run is interleaved.
    void BuildByVolume(CBalancedIntArray& records);
    // Rewrites a run so that position i takes index n-1-i/2 (even i) or i/2 (odd i).
    static void Interleave(Pair* first, int n);

    int GetCount() const { return static_cast<int>(m_pairs.size()); }
    const Pair& GetPair(int i) const { return m_pairs[static_cast<size_t>(i)]; }

private:
    Database* m_database;
    std::vector<Pair> m_pairs;
};
