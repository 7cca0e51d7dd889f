#pragma once
// One open table: its .DBF file, its memo file, the current record and the tags built on it.
// A table reports failures to its context and returns the code; it never throws for bad data.
#include "DbfLayout.h"
#include "File.h"
#include "MemoFile.h"
#include "Tag.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct XB_CONTEXT;
class Table;

// The handle of one field: its text and memo of the current record stay here until the next call.
class Field {
public:
    Field(Table* table, size_t index)
        : m_table(table)
        , m_index(index)
    {
    }
    Table* Owner() const { return m_table; }
    size_t Index() const { return m_index; }

    std::string text; // the field's bytes and a zero
    std::vector<uint8_t> memo;
    uint64_t memoSerial = 0; // the record load the memo belongs to (0: none)

private:
    Table* m_table;
    size_t m_index;
};

// An index file open on a table, with its tags.
class Index {
public:
    Index(Table* table, std::string path)
        : m_table(table)
        , m_path(std::move(path))
    {
    }
    Table* Owner() const { return m_table; }
    const std::string& Path() const { return m_path; }
    std::vector<std::unique_ptr<Tag>> tags;

private:
    Table* m_table;
    std::string m_path;
};

class Table {
public:
    Table(XB_CONTEXT* context, std::string path)
        : m_context(context)
        , m_path(std::move(path))
    {
    }
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    XB_CONTEXT* Context() const { return m_context; }
    const std::string& Path() const { return m_path; }
    // Stores the code as the context's error and returns it.
    int Fail(int code) const;

    int Open();
    int Create(const std::vector<FieldDefinition>& fields);
    // Writes a pending change and closes the files. XB_OK or the first error.
    int Close();
    int Inspect();

    Field* FieldByName(const std::string& name);
    Field* FieldByNumber(int number);
    const std::vector<std::unique_ptr<Field>>& Fields() const { return m_fields; }

    Index* OpenIndex(const std::string& path);
    Index* CreateIndex(const std::string& path, const std::vector<TagDefinition>& tags);
    std::string ProductionIndexPath() const { return m_indexPath; }
    Tag* TagByName(const std::string& name);
    int SelectTag(Tag* tag);
    Tag* SelectedTag() const { return m_selected; }
    // Every tag this table has built, for validating handles.
    bool OwnsTag(const Tag* tag) const;
    bool OwnsIndex(const Index* index) const;

    int GoToTop();
    int GoToRecord(int64_t record);
    int Skip(int64_t count);
    int Seek(const char* key, size_t length);
    uint32_t RecordCount() const { return m_layout.recordCount; }

    const char* FieldText(Field& field);
    int64_t FieldInteger(Field& field);
    int MemoOf(Field& field, const std::vector<uint8_t>*& memo);

    int StartAppend(bool keepMemos);
    int BlankRecord();
    int AssignText(Field& field, const std::string& text);
    int AssignNumber(Field& field, int64_t value);
    int Append();
    int EndWrite();

private:
    int ReadHeader();
    int LoadMemoFile();
    int BuildTags(const std::vector<Tag*>& tags);
    int BuildIndex(const std::string& path, const std::vector<TagDefinition>& defs, bool writeFile, Index*& out);
    int Load(uint32_t record);
    void GoToEnd();
    // Writes a changed record in place and drops an append that was begun but not made.
    int Settle();
    int WriteRecord(uint32_t record, bool appending);
    int MoveInTag(int64_t count);
    std::vector<Tag*> AllTags() const;

    XB_CONTEXT* m_context;
    std::string m_path;
    std::string m_indexPath;
    File m_file;
    std::optional<MemoFile> m_memo;
    DbfLayout m_layout;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Index>> m_indexes;
    std::vector<std::unique_ptr<Tag>> m_fieldTags; // a field serving as a tag while no index is open
    Tag* m_selected = nullptr;

    std::vector<uint8_t> m_buffer; // the current record (deletion flag first)
    uint32_t m_record = 0; // 1..count, or count + 1 past the end
    uint64_t m_loadSerial = 1; // counts record loads, so field caches know when they are stale
    bool m_changed = false;
    bool m_appending = false;
};
