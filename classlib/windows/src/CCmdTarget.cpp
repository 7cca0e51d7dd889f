/*
 * Finds the handler for a command, notification or update request in the message maps of an
 * object's class and its bases, and calls it through the entry's thunk. OnCmdMsg turns the code it
 * gets into the kind of entry wanted, and FindEntry searches for it. The wait cursor calls share
 * one count for the process, so the old cursor comes back only at the last matching end.
 */
#include <windows.h>

#include <classlib/CCmdTarget.h>

#include <atomic>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// An entry with a null thunk ends a table.
const classlib::MessageMapEntry kNoEntries[] = {{0, 0, 0, 0, nullptr}};
const classlib::MessageMap* NoBase()
{
    return nullptr;
}

// Nesting count of the wait cursor, for the whole process: begin and end pair up across objects.
std::atomic<int> g_waitCursors {0};
HCURSOR g_cursorBeforeWait = nullptr;

} // namespace

const classlib::MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const classlib::MessageMap map = {&NoBase, kNoEntries};
    return &map;
}

const classlib::MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const classlib::MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    // The most derived map is searched first, so its entries hide those of the bases. Id ranges
    // include both ends: an entry for 100 to 109 matches 109 but not 110.
    for (const classlib::MessageMap* map = GetMessageMap(); map; map = map->base())
        for (const classlib::MessageMapEntry* e = map->entries; e->thunk; ++e)
            if (e->message == message && e->code == code && id >= e->firstId && id <= e->lastId)
                return e;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (nCode == CN_UPDATE_COMMAND_UI) {
        const classlib::MessageMapEntry* entry = FindEntry(classlib::kUpdateCommandUI, 0, nID);
        if (!entry)
            return FALSE;
        entry->thunk(this, wParam, lParam);
        return TRUE;
    }
    // A probe only looks entries up; no handler runs.
    if (nCode == CN_PROBE_HANDLER)
        return FindEntry(WM_COMMAND, 0, nID) || FindEntry(WM_COMMAND, classlib::kCommandEx, nID)
            || FindEntry(classlib::kUpdateCommandUI, 0, nID);
    // A notification arrives as WM_NOTIFY with its code in the header; a command as WM_COMMAND.
    const UINT message = nCode == CN_NOTIFY ? WM_NOTIFY : WM_COMMAND;
    // With CN_NOTIFY, lParam must point to an NMHDR, since it is read before any entry is found.
    const UINT code = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : static_cast<UINT>(nCode);
    if (message == WM_COMMAND && code == 0) {
        // A handler of the _EX kind may hand the command on by answering FALSE.
        if (const classlib::MessageMapEntry* entry = FindEntry(WM_COMMAND, classlib::kCommandEx, nID))
            if (entry->thunk(this, MAKEWPARAM(nID, 0), lParam))
                return TRUE;
    }
    // Also reached when an _EX handler declined, so a plain handler for the same id still gets its
    // turn.
    const classlib::MessageMapEntry* entry = FindEntry(message, code, nID);
    if (!entry)
        return FALSE;
    const LRESULT result = entry->thunk(this, wParam, lParam);
    if (pResult)
        *pResult = result;
    return TRUE;
}

void CCmdTarget::BeginWaitCursor()
{
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    // Only the outermost begin saves the cursor; a nested one would save the wait cursor itself.
    if (g_waitCursors++ == 0)
        g_cursorBeforeWait = previous;
}

void CCmdTarget::EndWaitCursor()
{
    // After two begins, the first end goes from 2 to 1 and changes nothing; the second reaches 0
    // and restores. An end at zero is ignored.
    if (g_waitCursors.load() > 0 && --g_waitCursors == 0)
        SetCursor(g_cursorBeforeWait ? g_cursorBeforeWait : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
}

CWaitCursor::CWaitCursor()
{
    // A throwaway target will do, because the count and saved cursor are not kept in the object.
    CCmdTarget().BeginWaitCursor();
}
CWaitCursor::~CWaitCursor()
{
    CCmdTarget().EndWaitCursor();
}
