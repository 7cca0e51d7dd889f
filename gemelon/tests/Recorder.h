#pragma once
// A stand-in for the wizard's message boxes that keeps what each would have said.
#include "logic/UserMessages.h"

#include <string>
#include <vector>

struct ShownMessage {
    UINT id;
    std::string arg;
    UINT type;
};

class MessageRecorder : public UserMessages {
public:
    int Show(UINT id, LPCSTR arg, UINT type) override
    {
        shown.push_back({id, arg ? arg : "", type});
        return IDOK;
    }
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const ShownMessage& m : shown)
            ids.push_back(m.id);
        return ids;
    }
    std::vector<ShownMessage> shown;
};
