// The record set-up and what hangs from it: the options of a recording, two sets of switches and
// values whose meaning is the program's own, the recorder collection and its recorders.
#include "Objects.h"

#include <algorithm>

namespace burnwell {

namespace {

using Member = AutomationObject::Member;
constexpr WORD kMethod = AutomationObject::kMethod, kGet = AutomationObject::kGet, kPut = AutomationObject::kPut;

class RecordOptionsObject : public DocumentBound {
public:
    explicit RecordOptionsObject(const SharedDocument& d)
        : DocumentBound(kMembers, "RecordOptions", d)
    {
    }
    RecordOptionsState& Options() { return document->options; }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> RecordOptionsObject::kMembers = {
    {1, kPut, "Simulate", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordOptionsObject>(o).Options().simulate = c.Bool(0); }},
    {3, kPut, "Switch3", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordOptionsObject>(o).Options().switch3 = c.Bool(0); }},
    {5, kPut, "RecordAfterSimulate", 1,
        [](AutomationObject& o, DispatchCall& c) {
            As<RecordOptionsObject>(o).Options().recordAfterSimulate = c.Bool(0);
        }},
    {7, kPut, "Copies", 1,
        [](AutomationObject& o, DispatchCall& c) {
            const short copies = c.Short(0);
            if (copies < 1 || copies > 99)
                throw AutomationError {"Burnwell records 1 to 99 copies, not " + std::to_string(copies) + "."};
            As<RecordOptionsObject>(o).Options().copies = copies;
        }},
    {12, kGet, "SimulateOnly", 0,
        [](AutomationObject&, DispatchCall& c) { c.ReturnBool(ServerSettings::Load().simulateOnly); }},
    {15, kPut, "SpeedCode", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordOptionsObject>(o).Options().speedCode = c.Long(0); }},
    {16, kPut, "DirectCopy", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordOptionsObject>(o).Options().directCopy = c.Bool(0); }},
};

// The record switches and values: kept, never acted on.
class RecordSwitchesObject : public DocumentBound {
public:
    explicit RecordSwitchesObject(const SharedDocument& d)
        : DocumentBound(kMembers, "RecordSwitches", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> RecordSwitchesObject::kMembers = {
    {2, kPut, "Switch2", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordSwitchesObject>(o).document->switches[2] = c.Bool(0); }},
    {3, kPut, "Switch3", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordSwitchesObject>(o).document->switches[3] = c.Bool(0); }},
    {6, kPut, "Switch6", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordSwitchesObject>(o).document->switches[6] = c.Bool(0); }},
};

class RecordValuesObject : public DocumentBound {
public:
    explicit RecordValuesObject(const SharedDocument& d)
        : DocumentBound(kMembers, "RecordValues", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> RecordValuesObject::kMembers = {
    {1, kPut, "Value1", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordValuesObject>(o).document->value1 = c.Short(0); }},
    {4, kPut, "Switch4", 1,
        [](AutomationObject& o, DispatchCall& c) { As<RecordValuesObject>(o).document->switch4 = c.Bool(0); }},
};

class RecordSetupObject : public DocumentBound {
public:
    explicit RecordSetupObject(const SharedDocument& d)
        : DocumentBound(kMembers, "RecordSetup", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

template<class T> void ReturnNew(DispatchCall& c, const SharedDocument& d)
{
    IDispatch* object = new T(d);
    c.ReturnObject(object);
    object->Release();
}

const std::vector<Member> RecordSetupObject::kMembers = {
    {1, kMethod, "GetOptions", 0,
        [](AutomationObject& o, DispatchCall& c) {
            ReturnNew<RecordOptionsObject>(c, As<RecordSetupObject>(o).document);
        }},
    {3, kMethod, "GetSwitches", 0,
        [](AutomationObject& o, DispatchCall& c) {
            ReturnNew<RecordSwitchesObject>(c, As<RecordSetupObject>(o).document);
        }},
    {4, kMethod, "GetValues", 0,
        [](AutomationObject& o, DispatchCall& c) {
            ReturnNew<RecordValuesObject>(c, As<RecordSetupObject>(o).document);
        }},
};

// The recorders as the settings describe them, read again by Refresh.
class RecorderListObject : public AutomationObject {
public:
    explicit RecorderListObject(const SharedDocument&)
        : AutomationObject(kMembers)
        , settings(ServerSettings::Load())
    {
    }
    ServerSettings settings;

protected:
    const char* ObjectName() const override { return "RecorderList"; }

private:
    static const std::vector<Member> kMembers;
};

void ReturnRecorder(DispatchCall& c, const ServerSettings& s, int index)
{
    if (index < 0 || size_t(index) >= s.recorders.size()) {
        c.ReturnObject(nullptr);
        return;
    }
    IDispatch* recorder = new RecorderObject(s.recorders[size_t(index)]);
    c.ReturnObject(recorder);
    recorder->Release();
}

const std::vector<Member> RecorderListObject::kMembers = {
    {2, kMethod, "Count", 0,
        [](AutomationObject& o, DispatchCall& c) {
            c.ReturnShort(short(As<RecorderListObject>(o).settings.recorders.size()));
        }},
    {3, kMethod, "Item", 1,
        [](AutomationObject& o, DispatchCall& c) {
            ReturnRecorder(c, As<RecorderListObject>(o).settings, c.Short(0));
        }},
    {4, kMethod, "GetDefault", 0,
        [](AutomationObject& o, DispatchCall& c) {
            const ServerSettings& s = As<RecorderListObject>(o).settings;
            ReturnRecorder(c, s, s.defaultRecorder - 1);
        }},
    {5, kMethod, "Refresh", 0,
        [](AutomationObject& o, DispatchCall&) { As<RecorderListObject>(o).settings = ServerSettings::Load(); }},
};

const std::vector<Member> kRecorderMembers = {
    {1, kGet, "Name", 0,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnText(As<RecorderObject>(o).Settings().name); }},
    {20, kMethod, "GetDefaultSpeed", 0,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnShort(As<RecorderObject>(o).Settings().defaultSpeed); }},
    {21, kMethod, "IsSpeedSupported", 1,
        [](AutomationObject& o, DispatchCall& c) {
            const auto& speeds = As<RecorderObject>(o).Settings().speeds;
            const short code = c.Short(0);
            c.ReturnBool(std::find(speeds.begin(), speeds.end(), code) != speeds.end());
        }},
    {23, kMethod, "GetScsiAddress", 3,
        [](AutomationObject& o, DispatchCall& c) {
            const RecorderSettings& s = As<RecorderObject>(o).Settings();
            c.SetShortRef(0, s.adapter);
            c.SetShortRef(1, s.target);
            c.SetShortRef(2, s.lun);
        }},
};

} // namespace

RecorderObject::RecorderObject(RecorderSettings settings)
    : AutomationObject(kRecorderMembers)
    , m_settings(std::move(settings))
{
}

IDispatch* NewRecordSetup(const SharedDocument& document)
{
    return new RecordSetupObject(document);
}

IDispatch* NewRecordOptions(const SharedDocument& document)
{
    return new RecordOptionsObject(document);
}

IDispatch* NewRecorderList(const SharedDocument& document)
{
    return new RecorderListObject(document);
}

} // namespace burnwell
