// Burnwell's document: the object that "Burnwell.Document.1" makes, from which every other object
// is reached, and the recording calls.
#include "CallLog.h"
#include "Objects.h"
#include "Recording.h"
#include "ServerWindow.h"

#include <climits>

namespace burnwell {

namespace {

using Member = AutomationObject::Member;
// Short names for the call kinds used in the member table below.
constexpr WORD kMethod = AutomationObject::kMethod, kPut = AutomationObject::kPut;

// The root object of a client's session. It holds the document state by shared pointer and passes
// that pointer to the objects it makes, so they all work on one state.
class DocumentObject : public AutomationObject {
public:
    DocumentObject()
        : AutomationObject(kMembers)
        , document(std::make_shared<DocumentState>())
    {
    }
    SharedDocument document;

protected:
    const char* ObjectName() const override { return "Document"; }

private:
    static const std::vector<Member> kMembers;
};

// Only for handlers in this class's own table: As casts without a check, so another kind of object
// here would be undefined behaviour.
DocumentState& Doc(AutomationObject& o)
{
    return *As<DocumentObject>(o).document;
}

// A new object starts with one reference, and ReturnObject gives the caller one of its own.
// Releasing the first leaves the caller as the only owner.
void ReturnNew(DispatchCall& c, IDispatch* object)
{
    c.ReturnObject(object);
    object->Release();
}

// The recorder a call names (one of ours), or the default one when it names none; the options are
// always the document's own, which the options objects write.
RecordingTarget Target(AutomationObject& o, IDispatch* recorder)
{
    RecordingTarget target;
    target.options = Doc(o).options;
    if (recorder) {
        // FromDispatch gives null for a foreign object and the cast gives null for one of ours
        // that is no recorder, such as a layout, so both end in the same error.
        auto* own = dynamic_cast<RecorderObject*>(AutomationObject::FromDispatch(recorder));
        if (!own)
            throw AutomationError {"The recorder given to Burnwell is not one of its recorders."};
        target.recorder = own->Settings();
        return target;
    }
    const ServerSettings settings = ServerSettings::Load();
    // The setting counts from 1: 2 picks index 1. Zero, a negative number or one past the end
    // falls back to the first recorder, so the list must hold at least one.
    const int index = settings.defaultRecorder >= 1 ? settings.defaultRecorder - 1 : 0;
    target.recorder = settings.recorders[size_t(index) < settings.recorders.size() ? size_t(index) : 0];
    return target;
}

const std::vector<Member> DocumentObject::kMembers = {
    {1, kPut, "OwnerWindow", 1,
        [](AutomationObject& o, DispatchCall& c) {
            // Window handles have 32 significant bits, so a long carries one; going through
            // LONG_PTR sign-extends it to pointer size in a 64-bit process.
            Doc(o).owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(c.Long(0)));
        }},
    {3, kMethod, "ShowAbout", 0,
        [](AutomationObject& o, DispatchCall&) {
            TellUser(Doc(o), "Burnwell 2\r\n\r\nEach disc is recorded as image files in its recorder's output folder.",
                false);
        }},
    {4, kMethod, "GetSpaceRemaining", 0,
        [](AutomationObject& o, DispatchCall& c) {
            const int64_t space = Doc(o).layout.SpaceRemaining();
            // The caller gets a 32-bit long, so larger amounts are clamped rather than wrapped:
            // 3000000000 is returned as 2147483647.
            c.ReturnLong(long(std::max<int64_t>(std::min<int64_t>(space, LONG_MAX), LONG_MIN)));
        }},
    {5, kMethod, "GetJewelCase", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, NewJewelCase(As<DocumentObject>(o).document)); }},
    {7, kMethod, "SetVisible", 1,
        [](AutomationObject& o, DispatchCall& c) {
            Doc(o).visible = c.Bool(0);
            ShowServerWindow(Doc(o).visible);
        }},
    {8, kMethod, "GetRecorders", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, NewRecorderList(As<DocumentObject>(o).document)); }},
    {22, kMethod, "Close", 0,
        [](AutomationObject& o, DispatchCall&) {
            // Closing only marks the state and hides the window; the object itself lives until its
            // references are released.
            Doc(o).closed = true;
            ShowServerWindow(false);
        }},
    {26, kMethod, "GetLayout", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, NewLayout(As<DocumentObject>(o).document)); }},
    {28, kMethod, "GetFileSystem", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, NewFileSystem(As<DocumentObject>(o).document)); }},
    {29, kMethod, "SetClientMode", 1, [](AutomationObject& o, DispatchCall& c) { Doc(o).clientMode = c.Bool(0); }},
    {30, kMethod, "ClearLayout", 1,
        [](AutomationObject& o, DispatchCall& c) {
            // A false argument leaves both the layout and the generation count as they are.
            if (!c.Bool(0))
                return;
            Doc(o).layout.Clear();
            ++Doc(o).familyGeneration;
        }},
    {31, kMethod, "RecordLayout", 1,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnBool(RecordLayoutImage(Doc(o), Target(o, nullptr))); }},
    {32, kMethod, "GetRecordSetup", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, NewRecordSetup(As<DocumentObject>(o).document)); }},
    {34, kMethod, "CopyDisc", 4,
        [](AutomationObject& o, DispatchCall& c) {
            const std::string drive = c.Text(0);
            // Accepts "D", "D:" and "D:\"; an empty text, "1:" or "D:\Music" is refused. The empty
            // test must come first, as the next one reads drive[0].
            if (drive.empty() || !std::isalpha(static_cast<unsigned char>(drive[0]))
                || (drive.size() > 1 && drive.substr(1) != ":" && drive.substr(1) != ":\\"))
                throw AutomationError {"\"" + drive + "\" names no drive."};
            // A null recorder argument makes Target choose the default one.
            c.ReturnBool(RecordDiscCopy(Doc(o), Target(o, c.Object(2)), drive[0], c.Text(1)));
        }},
    {35, kMethod, "RecordImage", 3,
        [](AutomationObject& o, DispatchCall& c) {
            c.ReturnBool(RecordImageFile(Doc(o), Target(o, c.Object(1)), c.Text(0)));
        }},
    {36, kMethod, "PrepareRecording", 0, [](AutomationObject&, DispatchCall& c) { c.ReturnBool(true); }},
};

} // namespace

// The caller owns the single reference the object starts with; the class factory releases it after
// its QueryInterface.
IDispatch* NewDocument()
{
    return new DocumentObject;
}

} // namespace burnwell
