#include "Table.h"

#include "Context.h"
#include "IndexFile.h"
#include "Names.h"
#include "xbtables/xbtables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Records read at once while keys are built.
constexpr size_t kBuildChunkBytes = 64 * 1024;
constexpr size_t kMaxDefinitionText = 0xFFFF;

} // namespace

Table::~Table()
{
    Close();
}

int Table::Fail(int code) const
{
    SetContextError(m_context, code);
    return code;
}

int Table::ReadHeader()
{
    int64_t size = m_file.Size();
    uint8_t prefix[kDbfPrefixSize];
    uint32_t headerLength = 0;
    if (size < static_cast<int64_t>(kDbfPrefixSize) || !m_file.ReadAt(0, prefix, sizeof prefix)
        || !ReadDbfPrefix(prefix, sizeof prefix, headerLength) || headerLength > size)
        return XB_ERR_TABLE;
    std::vector<uint8_t> header(headerLength);
    if (!m_file.ReadAt(0, header.data(), header.size()))
        return XB_ERR_READ;
    return ParseDbfHeader(header, static_cast<uint64_t>(size), m_layout);
}

int Table::LoadMemoFile()
{
    if (!m_layout.HasMemo())
        return XB_OK;
    m_memo.emplace();
    if (m_memo->Open(SiblingPath(m_path, ".FPT")) == XB_OK)
        return XB_OK;
    m_memo.emplace();
    return m_memo->Open(SiblingPathOtherCase(m_path, ".FPT"));
}

int Table::Open()
{
    if (!m_file.OpenExisting(m_path))
        return Fail(XB_ERR_OPEN);
    int rc = ReadHeader();
    if (rc == XB_OK)
        rc = LoadMemoFile();
    if (rc != XB_OK)
        return Fail(rc);
    for (size_t i = 0; i < m_layout.fields.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(this, i));
    m_indexPath = SiblingPath(m_path, ".CDX");
    if (!FileExists(m_indexPath) && FileExists(SiblingPathOtherCase(m_path, ".CDX")))
        m_indexPath = SiblingPathOtherCase(m_path, ".CDX");
    m_buffer.assign(m_layout.recordLength, ' ');
    if (m_layout.recordCount == 0) {
        GoToEnd();
        return XB_OK;
    }
    return Load(1);
}

int Table::Create(const std::vector<FieldDefinition>& fields)
{
    int rc = PlanDbfLayout(fields, m_layout);
    if (rc != XB_OK)
        return Fail(rc);
    if (!m_file.CreateNew(m_path))
        return Fail(XB_ERR_CREATE);
    std::vector<uint8_t> bytes = BuildDbfHeader(m_layout);
    bytes.push_back(kDbfFileEnd);
    if (bytes.size() != m_layout.headerLength + 1 || !m_file.WriteAt(0, bytes.data(), bytes.size()))
        return Fail(XB_ERR_WRITE);
    for (size_t i = 0; i < m_layout.fields.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(this, i));
    m_indexPath = SiblingPath(m_path, ".CDX");
    m_buffer.assign(m_layout.recordLength, ' ');
    GoToEnd();
    return XB_OK;
}

int Table::Close()
{
    if (!m_file.IsOpen())
        return XB_OK;
    int rc = Settle();
    if (!m_file.Close() && rc == XB_OK)
        rc = Fail(XB_ERR_WRITE);
    m_memo.reset();
    return rc;
}

int Table::Inspect()
{
    int64_t size = m_file.Size();
    uint64_t needed = m_layout.headerLength + static_cast<uint64_t>(m_layout.recordCount) * m_layout.recordLength;
    if (size < 0 || static_cast<uint64_t>(size) < needed)
        return Fail(XB_ERR_TABLE);
    return XB_OK;
}

Field* Table::FieldByName(const std::string& name)
{
    int i = m_layout.FindField(name);
    return i < 0 ? nullptr : m_fields[static_cast<size_t>(i)].get();
}

Field* Table::FieldByNumber(int number)
{
    if (number < 1 || static_cast<size_t>(number) > m_fields.size())
        return nullptr;
    return m_fields[static_cast<size_t>(number - 1)].get();
}

std::vector<Tag*> Table::AllTags() const
{
    std::vector<Tag*> tags;
    for (const auto& index : m_indexes) {
        for (const auto& tag : index->tags)
            tags.push_back(tag.get());
    }
    for (const auto& tag : m_fieldTags)
        tags.push_back(tag.get());
    return tags;
}

bool Table::OwnsTag(const Tag* tag) const
{
    for (const auto& index : m_indexes) {
        for (const auto& own : index->tags) {
            if (own.get() == tag)
                return true;
        }
    }
    for (const auto& own : m_fieldTags) {
        if (own.get() == tag)
            return true;
    }
    return false;
}

bool Table::OwnsIndex(const Index* index) const
{
    for (const auto& own : m_indexes) {
        if (own.get() == index)
            return true;
    }
    return false;
}

int Table::BuildTags(const std::vector<Tag*>& tags)
{
    size_t length = m_layout.recordLength;
    size_t perChunk = std::max<size_t>(1, kBuildChunkBytes / length);
    std::vector<uint8_t> chunk(perChunk * length);
    for (uint32_t first = 1; first <= m_layout.recordCount; first += static_cast<uint32_t>(perChunk)) {
        size_t n = std::min<size_t>(perChunk, m_layout.recordCount - first + 1);
        uint64_t at = m_layout.headerLength + static_cast<uint64_t>(first - 1) * length;
        if (!m_file.ReadAt(at, chunk.data(), n * length))
            return XB_ERR_READ;
        for (size_t i = 0; i < n; ++i) {
            for (Tag* tag : tags)
                tag->Load(first + static_cast<uint32_t>(i), chunk.data() + i * length);
        }
    }
    for (Tag* tag : tags)
        tag->Sort();
    return XB_OK;
}

int Table::BuildIndex(const std::string& path, const std::vector<TagDefinition>& defs, bool writeFile, Index*& out)
{
    out = nullptr;
    if (defs.empty())
        return XB_ERR_TAG;
    auto index = std::make_unique<Index>(this, path);
    std::vector<Tag*> tags;
    for (const TagDefinition& def : defs) {
        if (def.expression.size() > kMaxDefinitionText || def.filter.size() > kMaxDefinitionText)
            return XB_ERR_EXPRESSION;
        for (const auto& other : index->tags) {
            if (SameName(other->Definition().name, def.name))
                return XB_ERR_TAG;
        }
        index->tags.push_back(std::make_unique<Tag>(this, def));
        int rc = index->tags.back()->Compile(m_layout.fields);
        if (rc != XB_OK)
            return rc;
        tags.push_back(index->tags.back().get());
    }
    // Definitions are checked before the file is written, so a refused list leaves the old file.
    if (writeFile) {
        int rc = WriteIndexFile(path, defs);
        if (rc != XB_OK)
            return rc;
    }
    int rc = BuildTags(tags);
    if (rc != XB_OK)
        return rc;
    // An index made again from the same file replaces the one built before.
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        if (SameName((*it)->Path(), path)) {
            for (const auto& tag : (*it)->tags) {
                if (tag.get() == m_selected)
                    m_selected = nullptr;
            }
            m_indexes.erase(it);
            break;
        }
    }
    m_indexes.push_back(std::move(index));
    out = m_indexes.back().get();
    return XB_OK;
}

Index* Table::CreateIndex(const std::string& path, const std::vector<TagDefinition>& defs)
{
    Index* index = nullptr;
    int rc = BuildIndex(path, defs, true, index);
    if (rc != XB_OK)
        Fail(rc);
    return index;
}

Index* Table::OpenIndex(const std::string& path)
{
    std::vector<TagDefinition> defs;
    int rc = ReadIndexFile(path, defs);
    Index* index = nullptr;
    if (rc == XB_OK)
        rc = BuildIndex(path, defs, false, index);
    // Tags in the file that cannot be built over this table make it a damaged index.
    if (rc == XB_ERR_TAG || rc == XB_ERR_EXPRESSION)
        rc = XB_ERR_INDEX;
    if (rc != XB_OK)
        Fail(rc);
    return index;
}

Tag* Table::TagByName(const std::string& name)
{
    for (Tag* tag : AllTags()) {
        if (SameName(tag->Definition().name, name))
            return tag;
    }
    if (!m_indexes.empty())
        return nullptr;
    int i = m_layout.FindField(name);
    if (i < 0 || m_layout.fields[static_cast<size_t>(i)].IsNumeric()
        || m_layout.fields[static_cast<size_t>(i)].IsMemo())
        return nullptr;
    TagDefinition def;
    def.name = m_layout.fields[static_cast<size_t>(i)].name;
    def.expression = def.name;
    auto tag = std::make_unique<Tag>(this, def);
    if (tag->Compile(m_layout.fields) != XB_OK || BuildTags({tag.get()}) != XB_OK)
        return nullptr;
    m_fieldTags.push_back(std::move(tag));
    return m_fieldTags.back().get();
}

int Table::SelectTag(Tag* tag)
{
    if (tag && !OwnsTag(tag))
        return Fail(XB_ERR_ARGUMENT);
    m_selected = tag;
    return XB_OK;
}

int Table::Load(uint32_t record)
{
    ++m_loadSerial;
    uint64_t at = m_layout.headerLength + static_cast<uint64_t>(record - 1) * m_layout.recordLength;
    if (record < 1 || record > m_layout.recordCount || !m_file.ReadAt(at, m_buffer.data(), m_buffer.size())) {
        GoToEnd();
        return Fail(XB_ERR_READ);
    }
    m_record = record;
    return XB_OK;
}

void Table::GoToEnd()
{
    ++m_loadSerial;
    m_record = m_layout.recordCount + 1;
    std::fill(m_buffer.begin(), m_buffer.end(), static_cast<uint8_t>(' '));
}

int Table::Settle()
{
    if (m_appending || (m_changed && m_record > m_layout.recordCount)) {
        m_appending = false;
        m_changed = false;
        if (m_record > m_layout.recordCount) {
            GoToEnd();
            return XB_OK;
        }
        return Load(m_record);
    }
    if (!m_changed)
        return XB_OK;
    m_changed = false;
    int rc = WriteRecord(m_record, false);
    if (rc != XB_OK) {
        // The change cannot be kept: the record shows what the file holds, and the caller is told.
        Load(m_record);
        return Fail(rc);
    }
    return XB_OK;
}

int Table::WriteRecord(uint32_t record, bool appending)
{
    if (m_file.IsReadOnly())
        return XB_ERR_READONLY;
    std::vector<Tag*> tags = AllTags();
    for (Tag* tag : tags) {
        if (tag->WouldRepeat(record, m_buffer.data()))
            return XB_ERR_UNIQUE;
    }
    uint64_t at = m_layout.headerLength + static_cast<uint64_t>(record - 1) * m_layout.recordLength;
    std::vector<uint8_t> bytes(m_buffer);
    if (appending)
        bytes.push_back(kDbfFileEnd);
    uint8_t stamp[7];
    StampDbfHeader(stamp, appending ? record : m_layout.recordCount);
    // The record goes first: the count grows only once the record is in the file.
    if (!m_file.WriteAt(at, bytes.data(), bytes.size()) || !m_file.WriteAt(1, stamp, sizeof stamp))
        return XB_ERR_WRITE;
    if (appending)
        m_layout.recordCount = record;
    for (Tag* tag : tags)
        tag->Set(record, m_buffer.data());
    return XB_OK;
}

int Table::GoToTop()
{
    int rc = Settle();
    if (rc != XB_OK)
        return rc;
    uint32_t first = 1;
    if (m_selected) {
        size_t at = m_selected->NextListed(0);
        first = at < m_selected->Count() ? m_selected->RecordAt(at) : 0;
    }
    if (first == 0 || first > m_layout.recordCount) {
        GoToEnd();
        return XB_EOF;
    }
    return Load(first);
}

int Table::GoToRecord(int64_t record)
{
    int rc = Settle();
    if (rc != XB_OK)
        return rc;
    if (record < 1 || record > m_layout.recordCount) {
        GoToEnd();
        return XB_EOF;
    }
    return Load(static_cast<uint32_t>(record));
}

int Table::MoveInTag(int64_t count)
{
    Tag& tag = *m_selected;
    size_t end = tag.Count();
    bool listed = false;
    size_t at = m_record > m_layout.recordCount ? end : tag.PositionOf(m_record, listed);
    bool on = listed && tag.NextListed(at) == at;
    for (int64_t i = 0; i < count; ++i) {
        size_t next = tag.NextListed(on ? at + 1 : at);
        if (next >= end) {
            GoToEnd();
            return XB_EOF;
        }
        at = next;
        on = true;
    }
    for (int64_t i = 0; i > count; --i) {
        size_t previous = tag.PreviousListed(at);
        if (previous >= end) {
            size_t first = tag.NextListed(0);
            if (first >= end) {
                GoToEnd();
                return XB_EOF;
            }
            int rc = Load(tag.RecordAt(first));
            return rc == XB_OK ? XB_BOF : rc;
        }
        at = previous;
        on = true;
    }
    if (!on) {
        if (m_record > m_layout.recordCount)
            return XB_EOF;
        return Load(m_record);
    }
    return Load(tag.RecordAt(at));
}

int Table::Skip(int64_t count)
{
    int rc = Settle();
    if (rc != XB_OK)
        return rc;
    if (m_selected)
        return MoveInTag(count);
    // Clamped first, so that no count can overflow the sum.
    int64_t limit = static_cast<int64_t>(m_layout.recordCount) + 1;
    int64_t target = static_cast<int64_t>(m_record) + std::clamp<int64_t>(count, -limit, limit);
    if (target > static_cast<int64_t>(m_layout.recordCount)) {
        GoToEnd();
        return XB_EOF;
    }
    if (target < 1) {
        if (m_layout.recordCount == 0) {
            GoToEnd();
            return XB_EOF;
        }
        rc = Load(1);
        return rc == XB_OK ? XB_BOF : rc;
    }
    return Load(static_cast<uint32_t>(target));
}

int Table::Seek(const char* key, size_t length)
{
    int rc = Settle();
    if (rc != XB_OK)
        return rc;
    if (!m_selected)
        return Fail(XB_ERR_TAG);
    bool found = false;
    size_t at = m_selected->NextListed(m_selected->Seek(key, length, found));
    if (at >= m_selected->Count()) {
        GoToEnd();
        return XB_EOF;
    }
    rc = Load(m_selected->RecordAt(at));
    if (rc != XB_OK)
        return rc;
    return found ? XB_OK : XB_AFTER;
}

const char* Table::FieldText(Field& field)
{
    const FieldInfo& info = m_layout.fields[field.Index()];
    field.text.assign(reinterpret_cast<const char*>(m_buffer.data() + info.offset), info.length);
    return field.text.c_str();
}

int64_t Table::FieldInteger(Field& field)
{
    const FieldInfo& info = m_layout.fields[field.Index()];
    double value = std::trunc(ParseNumber(reinterpret_cast<const char*>(m_buffer.data() + info.offset), info.length));
    // A number beyond 32 bits, or none at all, never reaches the caller as undefined arithmetic.
    if (!(value == value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int Table::MemoOf(Field& field, const std::vector<uint8_t>*& memo)
{
    const FieldInfo& info = m_layout.fields[field.Index()];
    if (!info.IsMemo() || !m_memo)
        return Fail(XB_ERR_FIELD);
    if (field.memoSerial != m_loadSerial) {
        field.memo.clear();
        field.memoSerial = 0;
        uint32_t block = 0;
        if (!ParseMemoReference(m_buffer.data() + info.offset, info.length, block))
            return Fail(XB_ERR_MEMO);
        int rc = m_memo->Read(block, field.memo);
        if (rc != XB_OK)
            return Fail(rc);
        field.memoSerial = m_loadSerial;
    }
    memo = &field.memo;
    return XB_OK;
}

int Table::StartAppend(bool keepMemos)
{
    int rc = Settle();
    if (rc != XB_OK)
        return rc;
    m_appending = true;
    m_changed = true;
    ++m_loadSerial;
    m_buffer[0] = ' ';
    if (!keepMemos) {
        for (const FieldInfo& f : m_layout.fields) {
            if (f.IsMemo())
                std::fill_n(m_buffer.begin() + f.offset, f.length, static_cast<uint8_t>(f.length == 4 ? 0 : ' '));
        }
    }
    return XB_OK;
}

int Table::BlankRecord()
{
    std::fill(m_buffer.begin(), m_buffer.end(), static_cast<uint8_t>(' '));
    ++m_loadSerial;
    m_changed = true;
    return XB_OK;
}

int Table::AssignText(Field& field, const std::string& text)
{
    const FieldInfo& info = m_layout.fields[field.Index()];
    if (info.IsMemo())
        return Fail(XB_ERR_FIELD);
    uint8_t* out = m_buffer.data() + info.offset;
    if (info.IsNumeric()) {
        size_t first = text.find_first_not_of(' ');
        size_t last = text.find_last_not_of(' ');
        std::string number = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        if (number.size() > info.length)
            return Fail(XB_ERR_FIELD);
        std::fill_n(out, info.length, static_cast<uint8_t>(' '));
        std::memcpy(out + info.length - number.size(), number.data(), number.size());
    } else {
        size_t n = std::min<size_t>(text.size(), info.length);
        std::memcpy(out, text.data(), n);
        std::fill_n(out + n, info.length - n, static_cast<uint8_t>(' '));
    }
    m_changed = true;
    return XB_OK;
}

int Table::AssignNumber(Field& field, int64_t value)
{
    const FieldInfo& info = m_layout.fields[field.Index()];
    std::string text = std::to_string(value);
    if (info.IsNumeric() && info.decimals > 0)
        text += "." + std::string(info.decimals, '0');
    if (!info.IsNumeric() && text.size() > info.length)
        return Fail(XB_ERR_FIELD);
    return AssignText(field, text);
}

int Table::Append()
{
    if (!m_appending)
        return Fail(XB_ERR_STATE);
    uint32_t record = m_layout.recordCount + 1;
    int rc = WriteRecord(record, true);
    m_appending = false;
    m_changed = false;
    if (rc != XB_OK) {
        if (m_record <= m_layout.recordCount)
            Load(m_record);
        else
            GoToEnd();
        return Fail(rc);
    }
    m_record = record;
    ++m_loadSerial;
    return XB_OK;
}

int Table::EndWrite()
{
    return Settle();
}
