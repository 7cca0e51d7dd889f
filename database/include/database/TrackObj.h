#pragma once
// The files assigned to one track, in the order of assignment.
#include <database/Export.h>

#include <classlib/CArchive.h>
#include <classlib/CObject.h>

class Database;
class FNode;

class DATABASE_API TrackObj : public CObject {
    DECLARE_SERIAL(TrackObj)
public:
    TrackObj();
    TrackObj(Database* database, int track, int reserved);
    // A new handle (no parent) that the caller deletes; null after the last file.
    FNode* GetNext();
    int GetTrackNumber() const { return m_track; }
    // The host profile's "Optimizer"/"Goal", read at construction.
    int GetOptimizerGoal() const { return m_goal; }
    // Nothing of it is stored.
    void Serialize(CArchive& ar) override;

private:
    int m_track = 0;
    int m_reserved = 0;
    Database* m_database = nullptr;
    int m_spare1 = -1;
    int m_next = 0;
    int m_spare2 = -1;
    int m_goal = 0;
};
