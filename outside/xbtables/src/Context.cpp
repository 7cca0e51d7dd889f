#include "Context.h"

#include "Table.h"
#include "xbtables/xbtables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct ContextState {
    std::vector<std::unique_ptr<Table>> tables;
};

struct Registry {
    std::mutex lock;
    std::set<ContextState*> states;
    std::set<Table*> tables;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

uint8_t* Bytes(XB_CONTEXT* context)
{
    return reinterpret_cast<uint8_t*>(context);
}

ContextState* SlotOf(XB_CONTEXT* context)
{
    ContextState* state = nullptr;
    std::memcpy(&state, Bytes(context), sizeof state);
    return state;
}

void SetSlot(XB_CONTEXT* context, ContextState* state)
{
    std::memcpy(Bytes(context), &state, sizeof state);
}

// The context's state when the slot holds one of ours; a slot the caller filled is ignored.
ContextState* StateOf(XB_CONTEXT* context)
{
    ContextState* state = SlotOf(context);
    return state && TheRegistry().states.count(state) ? state : nullptr;
}

} // namespace

void SetContextError(XB_CONTEXT* context, int code)
{
    int32_t value = code;
    std::memcpy(Bytes(context) + XB_CONTEXT_ERROR_OFFSET, &value, sizeof value);
}

int GetContextError(const XB_CONTEXT* context)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(context) + XB_CONTEXT_ERROR_OFFSET, sizeof value);
    return value;
}

void ResetContext(XB_CONTEXT* context)
{
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    SetSlot(context, nullptr);
}

XB_TABLE* AdoptTable(std::unique_ptr<Table> table)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    XB_CONTEXT* context = table->Context();
    ContextState* state = StateOf(context);
    if (!state) {
        auto made = std::make_unique<ContextState>();
        r.states.insert(made.get());
        state = made.release();
        SetSlot(context, state);
    }
    Table* raw = table.get();
    state->tables.push_back(std::move(table));
    r.tables.insert(raw);
    return reinterpret_cast<XB_TABLE*>(raw);
}

int DropTable(Table* table)
{
    int rc = table->Close();
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.tables.erase(table);
    if (ContextState* state = StateOf(table->Context())) {
        auto& list = state->tables;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == table; });
        if (it != list.end())
            list.erase(it);
    }
    return rc;
}

int DropContext(XB_CONTEXT* context)
{
    std::unique_ptr<ContextState> state;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> hold(r.lock);
        state.reset(StateOf(context));
        if (!state)
            return XB_OK;
        r.states.erase(state.get());
        for (const auto& table : state->tables)
            r.tables.erase(table.get());
        SetSlot(context, nullptr);
    }
    int first = XB_OK;
    for (const auto& table : state->tables) {
        int rc = table->Close();
        if (first == XB_OK)
            first = rc;
    }
    return first;
}

namespace {

// Runs a lookup under the registry's lock. The lookups run before a call's own guard: a lock that
// cannot be taken finds nothing.
template<class T, class Lookup> T* UnderRegistry(Lookup lookup)
{
    try {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> hold(r.lock);
        return lookup(r);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

Table* LiveTable(XB_TABLE* handle)
{
    if (!handle)
        return nullptr;
    return UnderRegistry<Table>([handle](Registry& r) -> Table* {
        Table* table = reinterpret_cast<Table*>(handle);
        return r.tables.count(table) ? table : nullptr;
    });
}

Field* LiveField(XB_FIELD* handle)
{
    if (!handle)
        return nullptr;
    return UnderRegistry<Field>([handle](Registry& r) -> Field* {
        for (Table* table : r.tables) {
            for (const auto& field : table->Fields()) {
                if (reinterpret_cast<XB_FIELD*>(field.get()) == handle)
                    return field.get();
            }
        }
        return nullptr;
    });
}

Tag* LiveTag(XB_TAG* handle)
{
    if (!handle)
        return nullptr;
    return UnderRegistry<Tag>([handle](Registry& r) -> Tag* {
        for (Table* table : r.tables) {
            if (table->OwnsTag(reinterpret_cast<Tag*>(handle)))
                return reinterpret_cast<Tag*>(handle);
        }
        return nullptr;
    });
}
