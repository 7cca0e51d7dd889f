#pragma once
// The caller's context bytes and what the library keeps for them. The context holds a pointer to
// the library's state at byte 0 and the error code at byte XB_CONTEXT_ERROR_OFFSET; the state is
// made when the first table opens and freed when the last is closed by xbCloseAll. Every handle a
// caller passes back is looked up among the live ones first, so a stale one is refused, not used.
#include <memory>

struct XB_CONTEXT;
struct XB_TABLE;
struct XB_FIELD;
struct XB_TAG;
struct XB_INDEX;
class Table;
class Field;
class Tag;
class Index;

void SetContextError(XB_CONTEXT* context, int code);
int GetContextError(const XB_CONTEXT* context);
// Empties the slot at byte 0 without looking at what it held.
void ResetContext(XB_CONTEXT* context);

// Takes ownership of an opened table and lists it under its context; the handle to give out.
XB_TABLE* AdoptTable(std::unique_ptr<Table> table);
// Closes (Close()) and frees one table; the close result.
int DropTable(Table* table);
// Closes and frees every table of the context and the state itself; the first error.
int DropContext(XB_CONTEXT* context);

// The live object behind a handle, or null.
Table* LiveTable(XB_TABLE* handle);
Field* LiveField(XB_FIELD* handle);
Tag* LiveTag(XB_TAG* handle);
