#ifndef XBTABLES_XBTABLES_H
#define XBTABLES_XBTABLES_H
/*
 * xbtables: xBase tables (.DBF with FoxPro .FPT memos) and their tag indexes (.CDX), reached through
 * a context that the caller allocates. The calls are exported by ordinal only (see xbtables.def);
 * callers link the import library, which imports them by number.
 *
 * The context.  The caller allocates at least XB_CONTEXT_SIZE bytes, zeroes them and passes them to
 * xbInitContext. The library uses only the pointer-sized slot at byte 0 and the 32-bit error code at
 * byte XB_CONTEXT_ERROR_OFFSET; every other byte is the caller's. The memory must stay valid until
 * xbCloseAll or xbReleaseContext; xbCloseAll closes every table and frees everything the library
 * holds for the context, and the context may then be freed or used again.
 *
 * Errors.  A failing call stores its negative XB_ERR_ code as the context's error code and returns
 * it (or null). The code stays until a caller changes it with xbSetError; calls do not clear it.
 * Positions that are not failures (end of table, key not found) are returned as XB_BOF, XB_AFTER or
 * XB_EOF and leave the error code alone. A damaged or truncated table, memo or index file gives an
 * error code; the library never trusts a size that the file does not hold.
 *
 * Handles.  Table, field, index and tag handles stay valid until their table is closed. A handle
 * that is no longer valid is refused with XB_ERR_ARGUMENT. Pointers returned for field texts and
 * memos stay valid until the next call on the same field or the table moves to another record.
 * One context and its tables belong to one thread at a time.
 *
 * Writing.  Every record written is written through at once (flushed), so other programs see it.
 * A changed record is written before the table moves to another record or closes. On read-only
 * media a table opens for reading, and writes fail with XB_ERR_READONLY.
 */
#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define XB_CALL __stdcall
#if defined(XBTABLES_BUILD)
#define XB_API
#else
#define XB_API __declspec(dllimport)
#endif
#else
#define XB_CALL
#define XB_API
#endif

/* Bytes a caller must allocate for a context, and where its 32-bit error code lies. */
#define XB_CONTEXT_SIZE 710
#define XB_CONTEXT_ERROR_OFFSET 244

/* Results that report a position, not a failure. */
#define XB_OK 0
#define XB_BOF 1 /* moved back past the first record: positioned on the first */
#define XB_AFTER 2 /* key not found: positioned on the next key in tag order */
#define XB_EOF 3 /* past the last record (or the table is empty): the record buffer is blank */
/* What xbSeek and xbSeekLength return for any failure; the context holds its code. */
#define XB_SEEK_ERROR -1

/* Error codes (negative). */
#define XB_ERR_ARGUMENT -10 /* a null or stale handle, or an argument out of range */
#define XB_ERR_MEMORY -20
#define XB_ERR_OPEN -60 /* the file is missing or cannot be opened */
#define XB_ERR_CREATE -61 /* the file cannot be created, or already exists */
#define XB_ERR_READ -62
#define XB_ERR_WRITE -63 /* includes a flush that failed */
#define XB_ERR_READONLY -64 /* a write to a table opened from read-only media */
#define XB_ERR_REMOVE -65
#define XB_ERR_TABLE -80 /* not a table, or a damaged or truncated one */
#define XB_ERR_MEMO -81 /* memo file missing, damaged or truncated */
#define XB_ERR_FIELD -82 /* a bad field definition, or a value that does not fit its field */
#define XB_ERR_INDEX -90 /* not an index of this library, or a damaged one */
#define XB_ERR_TAG -91 /* a bad tag definition, or no tag selected where one is needed */
#define XB_ERR_EXPRESSION -92 /* a key or filter expression that cannot be used */
#define XB_ERR_UNIQUE -93 /* the write would repeat a key of a unique tag */
#define XB_ERR_STATE -95 /* xbAppend without xbStartAppend */

/* XB_TAG_DEF.unique: 0 allows repeated keys; any other value (XB_UNIQUE by convention) refuses a
 * write that repeats a key, and lists only the first record of a key that a table already repeats. */
#define XB_UNIQUE 20

typedef struct XB_CONTEXT XB_CONTEXT; /* the caller's bytes */
typedef struct XB_TABLE XB_TABLE;
typedef struct XB_FIELD XB_FIELD;
typedef struct XB_INDEX XB_INDEX;
typedef struct XB_TAG XB_TAG;

/* A field of a new table; a list ends with an entry whose name is null. Types: 'C' character
 * (1-254), 'N' numeric (1-20, decimals below length - 1), 'F' float (as 'N'), 'D' date (8),
 * 'L' logical (1). Names: 1-10 letters, digits and '_', starting with a letter; stored upper case. */
typedef struct XB_FIELD_DEF {
    const char* name;
    int type;
    int length;
    int decimals;
} XB_FIELD_DEF;

/* A tag of an index; a list ends with an entry whose name is null. The expression is built from
 * field names (any case), "..." literals, UPPER(), STR(n[,len[,dec]]) and +, and must give text of
 * at most 240 bytes. The filter (null or "" for none) compares with = <> # < > <= >=; records for
 * which it is false are not in the tag. Names: 1-10 characters, compared without regard to case. */
typedef struct XB_TAG_DEF {
    const char* name;
    const char* expression;
    const char* filter;
    int unique;
    int descending;
} XB_TAG_DEF;

/* Ordinal 1: prepares a zeroed context. Returns XB_OK. */
XB_API int XB_CALL xbInitContext(XB_CONTEXT* context);
/* 2: closes every table of the context (changed records are written first) and frees all that the
 * library holds for it. Returns XB_OK or the first error met. */
XB_API int XB_CALL xbCloseAll(XB_CONTEXT* context);
/* 3: sets the error code (0 clears it). Returns the previous code. */
XB_API int XB_CALL xbSetError(XB_CONTEXT* context, int code);
/* 4: opens an existing table (and its memo file), for writing where the medium allows it,
 * positioned on record 1 in record order. No index is opened. Null on failure. */
XB_API XB_TABLE* XB_CALL xbOpenTable(XB_CONTEXT* context, const char* path);
/* 5: creates a new table with the fields; an existing file is never replaced (XB_ERR_CREATE).
 * With a tag list, the production index (.CDX beside the table) is created as well. */
XB_API XB_TABLE* XB_CALL xbCreateTable(
    XB_CONTEXT* context, const char* path, const XB_FIELD_DEF* fields, const XB_TAG_DEF* tags);
/* 6: checks the table's file against its header again. XB_OK, or XB_ERR_TABLE when it no longer
 * holds every record. */
XB_API int XB_CALL xbInspectTable(XB_TABLE* table);
/* 7: the field of that name, without regard to case; null when missing (no error is set). */
XB_API XB_FIELD* XB_CALL xbFieldByName(XB_TABLE* table, const char* name);
/* 8: opens an index file of this library (null path: the production index) and builds its tags'
 * keys in memory. Null on failure. */
XB_API XB_INDEX* XB_CALL xbOpenIndex(XB_TABLE* table, const char* path);
/* 9: writes a new index file (null path: the production index) with the tags, replacing an
 * existing one, and builds the keys. Null on failure. */
XB_API XB_INDEX* XB_CALL xbCreateIndex(XB_TABLE* table, const char* path, const XB_TAG_DEF* tags);
/* 10: the tag of that name in the table's open indexes, without regard to case. While no index is
 * open, a character field of that name serves as a tag on that field alone. Null when missing (no
 * error is set). */
XB_API XB_TAG* XB_CALL xbTagByName(XB_TABLE* table, const char* name);
/* 11: the tag that orders, skips and seeks from now on; null for record order. The current record
 * stays. */
XB_API int XB_CALL xbSelectTag(XB_TABLE* table, XB_TAG* tag);
/* 12: the selected tag, or null. */
XB_API XB_TAG* XB_CALL xbSelectedTag(XB_TABLE* table);
/* 13: seeks the zero-terminated key in the selected tag (a shorter key matches the keys that begin
 * with it). XB_OK: on the first matching record; XB_AFTER or XB_EOF: not found; XB_SEEK_ERROR. */
XB_API int XB_CALL xbSeek(XB_TABLE* table, const char* key);
/* 14: the field by its 1-based number in table order; null when out of range. */
XB_API XB_FIELD* XB_CALL xbFieldByNumber(XB_TABLE* table, int number);
/* 15: the current record's whole field, untrimmed, followed by a terminating zero. */
XB_API const char* XB_CALL xbFieldText(XB_FIELD* field);
/* 16: the field's text read as a whole number (blanks skipped, decimals dropped); 0 when it holds
 * none. */
XB_API long XB_CALL xbFieldInteger(XB_FIELD* field);
/* 17: copies at most size - 1 characters (fewer at a zero) and a terminating zero. Returns the
 * number of characters copied. */
XB_API int XB_CALL xbCopyText(char* destination, const char* source, int size);
/* 18: begins a new record. The record buffer keeps the current record's contents (blank it with
 * xbBlankRecord); memo references are kept only when keepMemos is nonzero. */
XB_API int XB_CALL xbStartAppend(XB_TABLE* table, int keepMemos);
/* 19: fills the record buffer with blanks. */
XB_API int XB_CALL xbBlankRecord(XB_TABLE* table);
/* 20: sets the field in the record buffer: character fields left-aligned, numeric fields right-
 * aligned, blank-padded. Text longer than the field is cut for character fields and refused
 * (XB_ERR_FIELD) for numeric ones. */
XB_API int XB_CALL xbAssignText(XB_FIELD* field, const char* text);
/* 21: sets the field to the number, as xbAssignText does with its decimal text. */
XB_API int XB_CALL xbAssignLong(XB_FIELD* field, long value);
/* 22: adds the record buffer as a new record at the end, written through, and moves onto it. */
XB_API int XB_CALL xbAppend(XB_TABLE* table);
/* 23: ends a write: a changed current record is written in place (through), and a begun append that
 * was not made is dropped. */
XB_API int XB_CALL xbEndWrite(XB_TABLE* table);
/* 24: closes the table and deletes its production index (.CDX beside it); the .DBF stays. */
XB_API int XB_CALL xbDiscardTable(XB_TABLE* table);
/* 25: closes the table, writing a changed record first. */
XB_API int XB_CALL xbCloseTable(XB_TABLE* table);
/* 26: moves to the first record in the selected order. XB_OK, or XB_EOF for an empty table. */
XB_API int XB_CALL xbGoToTop(XB_TABLE* table);
/* 27: moves to the record with that 1-based number. XB_OK, or XB_EOF when there is none. */
XB_API int XB_CALL xbGoToRecord(XB_TABLE* table, long record);
/* 28: moves by count records in the selected order (back when negative). XB_OK, XB_EOF past the
 * last record, or XB_BOF before the first (positioned on the first). */
XB_API int XB_CALL xbSkip(XB_TABLE* table, long count);
/* 29: the number of records, or a negative error. */
XB_API long XB_CALL xbRecordCount(XB_TABLE* table);
/* 30: as xbSeek, with the key's length given (the key need not end with a zero). */
XB_API int XB_CALL xbSeekLength(XB_TABLE* table, const char* key, int length);
/* 31: the byte length of the current record's memo (0 when it has none), or a negative error. */
XB_API long XB_CALL xbMemoLength(XB_FIELD* field);
/* 32: the current record's memo bytes (the library's); null when it has none or on error. */
XB_API const void* XB_CALL xbMemoPointer(XB_FIELD* field);
/* 33: closes every table and frees all that the library holds for the context. */
XB_API int XB_CALL xbReleaseContext(XB_CONTEXT* context);

#ifdef __cplusplus
}
#endif

#endif /* XBTABLES_XBTABLES_H */
