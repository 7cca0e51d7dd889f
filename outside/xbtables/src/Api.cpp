// The exported calls. Each one checks its handles, then hands over to the table; nothing thrown
// inside (only allocation can throw) leaves the library: it becomes XB_ERR_MEMORY.
#include "Context.h"
#include "Names.h"
#include "Table.h"
#include "xbtables/xbtables.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Runs the body; an exception becomes the error code (stored in the context when one is known).
template<class Result, class Body> Result Guarded(XB_CONTEXT* context, Result failed, Body body)
{
    // The body's result passes through unchanged, so error codes returned without a throw must
    // already be stored by the code that found them. With a null context an exception shows only
    // in the returned value.
    try {
        return body();
    } catch (...) {
        if (context)
            SetContextError(context, XB_ERR_MEMORY);
        return failed;
    }
}

XB_CONTEXT* ContextOf(Table* table)
{
    return table ? table->Context() : nullptr;
}

XB_CONTEXT* ContextOf(Field* field)
{
    return field ? field->Owner()->Context() : nullptr;
}

// Reads entries up to the one whose name is null; a null list gives an empty result. A missing
// expression or filter becomes an empty text, so the table code gets no null for them.
std::vector<TagDefinition> TagList(const XB_TAG_DEF* tags)
{
    std::vector<TagDefinition> list;
    for (; tags && tags->name; ++tags) {
        TagDefinition t;
        t.name = tags->name;
        t.expression = tags->expression ? tags->expression : "";
        t.filter = tags->filter ? tags->filter : "";
        t.unique = tags->unique;
        t.descending = tags->descending != 0;
        list.push_back(std::move(t));
    }
    return list;
}

// Narrows the table's 64-bit values to the long of the public calls, which has 32 bits on Windows.
long ToLong(int64_t v)
{
    return static_cast<long>(v);
}

} // namespace

extern "C" {

int XB_CALL xbInitContext(XB_CONTEXT* context)
{
    if (!context)
        return XB_ERR_ARGUMENT;
    return Guarded(context, XB_ERR_MEMORY, [&] {
        // A context made ready again while it still has tables closes them first.
        DropContext(context);
        ResetContext(context);
        // Cleared last, so an error met while closing the old tables does not remain in the fresh
        // context.
        SetContextError(context, XB_OK);
        return XB_OK;
    });
}

int XB_CALL xbCloseAll(XB_CONTEXT* context)
{
    if (!context)
        return XB_ERR_ARGUMENT;
    return Guarded(context, XB_ERR_MEMORY, [&] { return DropContext(context); });
}

int XB_CALL xbReleaseContext(XB_CONTEXT* context)
{
    // Releasing and closing are the same operation, so the result is again that of DropContext.
    return xbCloseAll(context);
}

int XB_CALL xbSetError(XB_CONTEXT* context, int code)
{
    if (!context)
        return XB_ERR_ARGUMENT;
    int previous = GetContextError(context);
    SetContextError(context, code);
    return previous;
}

XB_TABLE* XB_CALL xbOpenTable(XB_CONTEXT* context, const char* path)
{
    if (!context)
        return nullptr;
    // The result type is spelled out because it cannot be deduced from a nullptr failure value.
    return Guarded<XB_TABLE*>(context, nullptr, [&]() -> XB_TABLE* {
        if (!path || !*path) {
            SetContextError(context, XB_ERR_ARGUMENT);
            return nullptr;
        }
        auto table = std::make_unique<Table>(context, path);
        // Nothing is stored here on failure: the code has to come from Open itself. The unique_ptr
        // then destroys the table, which was never adopted and so never had a handle.
        if (table->Open() != XB_OK)
            return nullptr;
        return AdoptTable(std::move(table));
    });
}

XB_TABLE* XB_CALL xbCreateTable(
    XB_CONTEXT* context, const char* path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags)
{
    if (!context)
        return nullptr;
    return Guarded<XB_TABLE*>(context, nullptr, [&]() -> XB_TABLE* {
        if (!path || !*path || !fields) {
            SetContextError(context, XB_ERR_ARGUMENT);
            return nullptr;
        }
        std::vector<FieldDefinition> list;
        for (; fields->name; ++fields)
            list.push_back({fields->name, static_cast<char>(fields->type), fields->length, fields->decimals});
        // Both lists are complete before Create touches the disc, so running out of memory while
        // building them leaves no file behind.
        std::vector<TagDefinition> tagList = TagList(tags);
        auto table = std::make_unique<Table>(context, path);
        if (table->Create(list) != XB_OK)
            return nullptr;
        // The unique_ptr is empty after the move below, so the plain pointer is kept for the index
        // step and for DropTable.
        Table* raw = table.get();
        XB_TABLE* handle = AdoptTable(std::move(table));
        if (!tagList.empty() && !raw->CreateIndex(raw->ProductionIndexPath(), tagList)) {
            // The table itself was made; it stays on disc, closed, and the error tells why.
            DropTable(raw);
            return nullptr;
        }
        return handle;
    });
}

int XB_CALL xbInspectTable(XB_TABLE* handle)
{
    // A stale handle leads to no context, so the refusal appears in the return value alone and no
    // error code is stored. The other calls that take a table or field handle start the same way.
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->Inspect(); });
}

XB_FIELD* XB_CALL xbFieldByName(XB_TABLE* handle, const char* name)
{
    Table* table = LiveTable(handle);
    if (!table || !name)
        return nullptr;
    // The handle is the Field's own address under an opaque type, and LiveField turns it back into
    // a Field.
    return Guarded<XB_FIELD*>(
        ContextOf(table), nullptr, [&] { return reinterpret_cast<XB_FIELD*>(table->FieldByName(name)); });
}

XB_FIELD* XB_CALL xbFieldByNumber(XB_TABLE* handle, int number)
{
    // The handle is looked up inside the guard, before any context is known. An exception
    // therefore gives null and stores no code.
    return Guarded<XB_FIELD*>(nullptr, nullptr, [&]() -> XB_FIELD* {
        Table* table = LiveTable(handle);
        return table ? reinterpret_cast<XB_FIELD*>(table->FieldByNumber(number)) : nullptr;
    });
}

XB_INDEX* XB_CALL xbOpenIndex(XB_TABLE* handle, const char* path)
{
    Table* table = LiveTable(handle);
    if (!table)
        return nullptr;
    // Only a null path selects the production index; an empty one is handed on as it is.
    return Guarded<XB_INDEX*>(ContextOf(table), nullptr,
        [&] { return reinterpret_cast<XB_INDEX*>(table->OpenIndex(path ? path : table->ProductionIndexPath())); });
}

XB_INDEX* XB_CALL xbCreateIndex(XB_TABLE* handle, const char* path, const XB_TAG_DEF* tags)
{
    Table* table = LiveTable(handle);
    if (!table)
        return nullptr;
    // A null or empty tag list still reaches CreateIndex, unlike in xbCreateTable, where it means
    // that no index is wanted.
    return Guarded<XB_INDEX*>(ContextOf(table), nullptr, [&] {
        return reinterpret_cast<XB_INDEX*>(
            table->CreateIndex(path ? path : table->ProductionIndexPath(), TagList(tags)));
    });
}

XB_TAG* XB_CALL xbTagByName(XB_TABLE* handle, const char* name)
{
    Table* table = LiveTable(handle);
    if (!table || !name)
        return nullptr;
    return Guarded<XB_TAG*>(
        ContextOf(table), nullptr, [&] { return reinterpret_cast<XB_TAG*>(table->TagByName(name)); });
}

int XB_CALL xbSelectTag(XB_TABLE* handle, XB_TAG* tagHandle)
{
    return Guarded(nullptr, XB_ERR_MEMORY, [&] {
        Table* table = LiveTable(handle);
        if (!table)
            return XB_ERR_ARGUMENT;
        // A null handle is a valid request for record order, so it must be kept apart from a
        // handle that LiveTag refuses. That one, like a tag of another table, fails below and
        // leaves the selection as it was.
        Tag* tag = tagHandle ? LiveTag(tagHandle) : nullptr;
        if (tagHandle && (!tag || tag->Owner() != table))
            return table->Fail(XB_ERR_ARGUMENT);
        return table->SelectTag(tag);
    });
}

XB_TAG* XB_CALL xbSelectedTag(XB_TABLE* handle)
{
    return Guarded<XB_TAG*>(nullptr, nullptr, [&]() -> XB_TAG* {
        Table* table = LiveTable(handle);
        // Null stands both for record order and for a table handle that is not live.
        return table ? reinterpret_cast<XB_TAG*>(table->SelectedTag()) : nullptr;
    });
}

int XB_CALL xbSeekLength(XB_TABLE* handle, const char* key, int length)
{
    // Callers tell a failure from "not found" by -1 alone.
    Table* table = LiveTable(handle);
    if (!table)
        return XB_SEEK_ERROR;
    // The length must be checked before the cast to size_t, where -1 would become a huge length.
    if (!key || length < 0) {
        table->Fail(XB_ERR_ARGUMENT);
        return XB_SEEK_ERROR;
    }
    int rc = Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->Seek(key, static_cast<size_t>(length)); });
    // Positions pass through and every negative code is folded into one: XB_AFTER stays 2, while
    // XB_ERR_TAG (-91) becomes -1.
    return rc < 0 ? XB_SEEK_ERROR : rc;
}

int XB_CALL xbSeek(XB_TABLE* handle, const char* key)
{
    // strlen must not see a null key. The null itself is passed on, and xbSeekLength refuses it
    // with XB_ERR_ARGUMENT.
    return xbSeekLength(handle, key, key ? static_cast<int>(std::strlen(key)) : 0);
}

const char* XB_CALL xbFieldText(XB_FIELD* handle)
{
    Field* field = LiveField(handle);
    if (!field)
        return nullptr;
    return Guarded<const char*>(ContextOf(field), nullptr, [&] { return field->Owner()->FieldText(*field); });
}

long XB_CALL xbFieldInteger(XB_FIELD* handle)
{
    // 0 is returned for a dead handle and for an exception too, so it does not prove that the
    // field holds a zero.
    return Guarded(nullptr, 0L, [&] {
        Field* field = LiveField(handle);
        return field ? ToLong(field->Owner()->FieldInteger(*field)) : 0L;
    });
}

int XB_CALL xbCopyText(char* destination, const char* source, int size)
{
    if (!destination || size <= 0)
        return 0;
    int n = 0;
    if (source) {
        // The size is tested before the source is read, so a source without a terminating zero is
        // read for at most size - 1 bytes. With size 4, "HELLO" gives "HEL", a zero at index 3 and
        // the result 3; with size 1 only the zero is written.
        while (n < size - 1 && source[n]) {
            destination[n] = source[n];
            ++n;
        }
    }
    destination[n] = 0;
    return n;
}

int XB_CALL xbStartAppend(XB_TABLE* handle, int keepMemos)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->StartAppend(keepMemos != 0); });
}

int XB_CALL xbBlankRecord(XB_TABLE* handle)
{
    return Guarded(nullptr, XB_ERR_MEMORY, [&] {
        Table* table = LiveTable(handle);
        return table ? table->BlankRecord() : XB_ERR_ARGUMENT;
    });
}

int XB_CALL xbAssignText(XB_FIELD* handle, const char* text)
{
    Field* field = LiveField(handle);
    if (!field)
        return XB_ERR_ARGUMENT;
    // A null text is assigned as an empty one, not refused.
    return Guarded(
        ContextOf(field), XB_ERR_MEMORY, [&] { return field->Owner()->AssignText(*field, text ? text : ""); });
}

int XB_CALL xbAssignLong(XB_FIELD* handle, long value)
{
    Field* field = LiveField(handle);
    if (!field)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(field), XB_ERR_MEMORY,
        [&] { return field->Owner()->AssignNumber(*field, static_cast<int64_t>(value)); });
}

int XB_CALL xbAppend(XB_TABLE* handle)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->Append(); });
}

int XB_CALL xbEndWrite(XB_TABLE* handle)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->EndWrite(); });
}

int XB_CALL xbCloseTable(XB_TABLE* handle)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    // The context is fetched as an argument, before the body runs, while the table still exists.
    // After DropTable neither the pointer nor the handle may be used.
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return DropTable(table); });
}

int XB_CALL xbDiscardTable(XB_TABLE* handle)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    // The context and the index path are both taken from the table before DropTable ends it, since
    // they are needed afterwards.
    XB_CONTEXT* context = ContextOf(table);
    return Guarded(context, XB_ERR_MEMORY, [&] {
        std::string index = table->ProductionIndexPath();
        int rc = DropTable(table);
        // A table without a production index is no error. The index is deleted even when closing
        // reported a failure.
        if (FileExists(index) && !RemoveFile(index)) {
            SetContextError(context, XB_ERR_REMOVE);
            // The first failure wins in the return value, but the context keeps the last. If
            // closing gives -63 and the removal fails as well, the caller gets -63 and the context
            // holds -65.
            return rc == XB_OK ? XB_ERR_REMOVE : rc;
        }
        return rc;
    });
}

int XB_CALL xbGoToTop(XB_TABLE* handle)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->GoToTop(); });
}

int XB_CALL xbGoToRecord(XB_TABLE* handle, long record)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    // The number is passed on unchecked, so zero, negative and too large values are left to
    // GoToRecord.
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->GoToRecord(record); });
}

int XB_CALL xbSkip(XB_TABLE* handle, long count)
{
    Table* table = LiveTable(handle);
    if (!table)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(table), XB_ERR_MEMORY, [&] { return table->Skip(count); });
}

long XB_CALL xbRecordCount(XB_TABLE* handle)
{
    // The casts to long give the failure value and both branches of the body one type, which the
    // deduction of Result and of the lambda's return type needs. A count is never negative, so
    // callers can tell an error by its sign.
    return Guarded(nullptr, static_cast<long>(XB_ERR_MEMORY), [&] {
        Table* table = LiveTable(handle);
        return table ? ToLong(table->RecordCount()) : static_cast<long>(XB_ERR_ARGUMENT);
    });
}

long XB_CALL xbMemoLength(XB_FIELD* handle)
{
    Field* field = LiveField(handle);
    if (!field)
        return XB_ERR_ARGUMENT;
    return Guarded(ContextOf(field), static_cast<long>(XB_ERR_MEMORY), [&] {
        const std::vector<uint8_t>* memo = nullptr;
        int rc = field->Owner()->MemoOf(*field, memo);
        // MemoOf points memo at bytes that the library holds, so it may be read only after XB_OK.
        // A field without a memo comes back as an empty vector and gives 0.
        return rc != XB_OK ? static_cast<long>(rc) : static_cast<long>(memo->size());
    });
}

const void* XB_CALL xbMemoPointer(XB_FIELD* handle)
{
    Field* field = LiveField(handle);
    if (!field)
        return nullptr;
    return Guarded<const void*>(ContextOf(field), nullptr, [&]() -> const void* {
        const std::vector<uint8_t>* memo = nullptr;
        // An empty vector's data() need not be null, so the empty case is tested by itself.
        // Callers who must tell "no memo" from an error can use xbMemoLength, which gives 0 for
        // the first and a negative code for the second.
        if (field->Owner()->MemoOf(*field, memo) != XB_OK || memo->empty())
            return nullptr;
        return memo->data();
    });
}

} // extern "C"
