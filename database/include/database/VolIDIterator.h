#pragma once
// All files of a layout ordered by source volume (grouped by volume; ascending by label index below
// 256 labels, since the index orders the label number's bytes). Each iterator keeps its own place:
// every file that survives the walk is yielded once, also when files are removed during it.
#include <database/Export.h>

#include <classlib/CObject.h>

#include <cstdint>
#include <vector>

class Database;
class FNode;

class DATABASE_API VolIDIterator : public CObject {
public:
    explicit VolIDIterator(Database* database);
    ~VolIDIterator() override;
    // The reused handle, or null at the end.
    FNode* GetNext();

private:
    Database* m_database;
    FNode* m_file;
    int32_t m_position = -1;
    // The record numbers and volume key of the last file yielded, to find the place again.
    int32_t m_lastRecord = -1;
    uint8_t m_lastKey[4] = {};
};
