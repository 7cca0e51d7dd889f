/*
 * Keeps record numbers in key order across a list of chunks and finds them by two bisections,
 * first over the chunks' last entries, then inside one chunk. Comparisons fetch key bytes back
 * from the owner, so the bytes of listed records decide where a search goes. Inserts and removals
 * keep the fences in step but just mark chunk start positions as stale; the calls that deal in
 * positions recompute them. A loaded index goes through Validate and then NormalizeEqualKeys
 * before it is searched.
 */
#include "KeyIndex.h"

#include "RecordManager.h"

#include <bit>
#include <cstring>

namespace {

// Chunk rules: a reorganisation every 600 inserts splits chunks of 500 or more into 400 and the rest.
constexpr int kReorganizeEvery = 600;
constexpr size_t kSplitAt = 500;
constexpr size_t kKeepOnSplit = 400;

// Unsigned little-endian integers of `length` bytes, compared from the most significant end.
int CompareNumeric(const uint8_t* a, const uint8_t* b, int length)
{
    // The last byte weighs most, so the walk starts at the end: 256 stored as 00 01 against 255
    // stored as FF 00 is decided at i = 1 and comes out greater.
    for (int i = length - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Unsigned bytes from the first, four at a time: keys share long runs (a parent, a name's start),
// and the run-time library's memcmp may go byte by byte through a call.
static_assert(std::endian::native == std::endian::little, "the word compare swaps to big-endian");

inline int CompareBytes(const uint8_t* a, const uint8_t* b, int length)
{
    const size_t n = static_cast<size_t>(length);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (x != y) {
            // The first byte in memory must weigh most but loads as the lowest. 01 00 00 02
            // against 02 00 00 01 loads as 0x02000001 and 0x01000002; swapped, the values are
            // 0x01000002 and 0x02000001, which gives the bytewise answer, -1.
            x = __builtin_bswap32(x);
            y = __builtin_bswap32(y);
            return x < y ? -1 : 1;
        }
    }
    for (; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

KeyIndex::KeyIndex(const RecordManager* owner, const KeySegment* first, int recordSize)
    : m_owner(owner)
    , m_chunks(1)
    , m_fences(1)
    , m_starts(1, 0)
    , m_recordSize(recordSize)
{
    m_numeric = (first->flags & KS_NUMERIC) != 0;
    m_unique = (first->flags & KS_UNIQUE) != 0;
    const KeySegment* s = first;
    // The table's length is not known here: a key's last entry must lack KS_CONTINUES, or the loop
    // reads past the end of the table.
    for (;;) {
        m_segments.push_back({s->offset, s->length});
        m_keyLength += s->length;
        if (!(s->flags & KS_CONTINUES))
            break;
        ++s;
    }
    m_keyInPrefix = m_keyLength <= kPrefixBytes;
    m_chunks[0].reserve(100);
}

KeyIndex::KeyIndex(const RecordManager* owner, int recordSize, bool numeric, bool unique,
    std::vector<SegmentSpan> segments, std::vector<Chunk> chunks, int32_t entryCount)
    : m_owner(owner)
    , m_chunks(std::move(chunks))
    , m_recordSize(recordSize)
    , m_count(entryCount)
    , m_numeric(numeric)
    , m_unique(unique)
    , m_segments(std::move(segments))
{
    for (const SegmentSpan& s : m_segments)
        m_keyLength += s.length;
    m_keyInPrefix = m_keyLength <= kPrefixBytes;
    // Even an empty index has one chunk, because LowerBound and RecordAt compute m_chunks.size() -
    // 1, which would wrap around on zero.
    if (m_chunks.empty())
        m_chunks.emplace_back();
    // Read from the records once the image is in place (NormalizeEqualKeys).
    m_fences.assign(m_chunks.size(), Prefix {});
    m_starts.assign(m_chunks.size(), 0);
}

const uint8_t* KeyIndex::Bytes(int32_t recordNumber) const
{
    return m_owner->RecordBytes(recordNumber);
}

int KeyIndex::CompareSegments(const uint8_t* a, const uint8_t* b) const
{
    for (const SegmentSpan& s : m_segments) {
        int c = m_numeric ? CompareNumeric(a + s.offset, b + s.offset, s.length)
                          : CompareBytes(a + s.offset, b + s.offset, s.length);
        if (c)
            return c;
    }
    return 0;
}

// Ties between equal keys go to the record number, so each entry has exactly one place. The first
// record comes as bytes because the store may still hold older ones under its number.
int KeyIndex::CompareEntries(const uint8_t* a, int32_t ra, int32_t rb) const
{
    int c = CompareSegments(a, Bytes(rb));
    if (c)
        return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

KeyIndex::Prefix KeyIndex::PrefixOf(const uint8_t* record) const
{
    // Bytewise segments as they stand and numeric ones reversed, so that comparing the prefixes
    // bytewise orders the keys' first bytes as CompareSegments does.
    Prefix prefix {};
    int taken = 0;
    for (const SegmentSpan& s : m_segments) {
        // A 4-byte numeric segment holding 258, stored as 02 01 00 00, goes in as 00 00 01 02.
        // Keys longer than 24 bytes are cut, so for them a tie between prefixes decides nothing.
        for (int i = 0; i < s.length && taken < kPrefixBytes; ++i, ++taken)
            prefix[static_cast<size_t>(taken)] = m_numeric ? record[s.offset + s.length - 1 - i] : record[s.offset + i];
    }
    return prefix;
}

// Reads the stored record rb only when the prefixes tie and the key is longer than a prefix. For
// shorter keys a tie means equal keys, and the record numbers settle it.
int KeyIndex::CompareWithPrefix(const uint8_t* a, const Prefix& pa, int32_t ra, const Prefix& pb, int32_t rb) const
{
    if (int c = CompareBytes(pa.data(), pb.data(), kPrefixBytes))
        return c;
    if (!m_keyInPrefix)
        return CompareEntries(a, ra, rb);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

void KeyIndex::RefreshFence(size_t chunk)
{
    const Chunk& c = m_chunks[chunk];
    m_fences[chunk] = c.empty() ? Prefix {} : PrefixOf(Bytes(c.back()));
}

void KeyIndex::RebuildFences()
{
    m_fences.assign(m_chunks.size(), Prefix {});
    for (size_t c = 0; c < m_chunks.size(); ++c)
        RefreshFence(c);
}

// The key holds its segments end to end, while the stored record has them at their offsets. A
// shorter `length` compares just that much: with bytewise segments of 4 and 8 bytes and length 6,
// the first in full and two bytes of the second. A length of 0 matches every entry.
int KeyIndex::ComparePacked(const uint8_t* key, int length, int32_t stored) const
{
    const uint8_t* b = Bytes(stored);
    int done = 0;
    for (const SegmentSpan& s : m_segments) {
        if (done >= length)
            break;
        int n = std::min<int>(length - done, s.length);
        int c = m_numeric ? CompareNumeric(key + done, b + s.offset, n) : CompareBytes(key + done, b + s.offset, n);
        if (c)
            return c;
        done += n;
    }
    return 0;
}

void KeyIndex::LowerBound(const uint8_t* record, int32_t recordNumber, size_t& chunk, size_t& offset) const
{
    // First chunk whose last entry is not below the new entry; past every chunk: the end of the last.
    const Prefix prefix = PrefixOf(record);
    // An entry above a chunk's last one cannot belong in it, so the search moves past; otherwise
    // the chunk stays in range as a possible first fit. An empty chunk counts as a fit, which
    // handles the lone chunk of an empty index.
    size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const Chunk& c = m_chunks[mid];
        if (!c.empty() && CompareWithPrefix(record, prefix, recordNumber, m_fences[mid], c.back()) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_chunks.size()) {
        chunk = m_chunks.size() - 1;
        offset = m_chunks[chunk].size();
        return;
    }
    const Chunk& c = m_chunks[lo];
    auto it = std::lower_bound(c.begin(), c.end(), recordNumber,
        [&](int32_t stored, int32_t rn) { return CompareEntries(record, rn, stored) > 0; });
    chunk = lo;
    offset = static_cast<size_t>(it - c.begin());
}

void KeyIndex::LowerBoundKey(const uint8_t* record, size_t& chunk, size_t& offset) const
{
    // As LowerBound, for the lowest record number a key can have.
    LowerBound(record, INT32_MIN, chunk, offset);
}

int KeyIndex::Insert(const uint8_t* record, int32_t recordNumber)
{
    // Runs before any place is looked up, because a split or a dropped chunk would make an earlier
    // chunk and offset point elsewhere.
    if (++m_insertCounter % kReorganizeEvery == 0)
        Reorganize();
    if (m_unique) {
        size_t c, o;
        LowerBoundKey(record, c, o);
        if (o == m_chunks[c].size() && c + 1 < m_chunks.size()) {
            ++c;
            o = 0;
        }
        if (o < m_chunks[c].size() && KeysEqual(record, Bytes(m_chunks[c][o])))
            return 0;
    }
    size_t c, o;
    LowerBound(record, recordNumber, c, o);
    m_chunks[c].insert(m_chunks[c].begin() + static_cast<ptrdiff_t>(o), recordNumber);
    // The fence comes from the passed bytes and not through RefreshFence: during Reindex the store
    // still holds the old record under this number, whose prefix would be wrong for the new place.
    if (o + 1 == m_chunks[c].size())
        m_fences[c] = PrefixOf(record);
    ++m_count;
    Touch(c + 1);
    m_lastChunk = c;
    m_lastOffset = o;
    return 1;
}

void KeyIndex::EraseAt(size_t chunk, size_t offset)
{
    Chunk& c = m_chunks[chunk];
    c.erase(c.begin() + static_cast<ptrdiff_t>(offset));
    --m_count;
    // The last remaining chunk stays even when empty. Which element leaves m_starts does not
    // matter, as Touch marks the starts from this chunk on as stale; just the length has to match.
    if (c.empty() && m_chunks.size() > 1) {
        m_chunks.erase(m_chunks.begin() + static_cast<ptrdiff_t>(chunk));
        m_fences.erase(m_fences.begin() + static_cast<ptrdiff_t>(chunk));
        m_starts.pop_back();
        Touch(chunk);
    } else {
        // After the erase, an offset equal to the size means the last entry went, so the fence
        // needs the new last key.
        if (offset == c.size())
            RefreshFence(chunk);
        Touch(chunk + 1);
    }
    m_lastChunk = std::min(chunk, m_chunks.size() - 1);
    m_lastOffset = 0;
}

// Looks the entry up by the bytes the store holds now, so it must run before they are overwritten;
// with a changed key the bisection would look in the wrong place.
int KeyIndex::Remove(int32_t recordNumber)
{
    const uint8_t* record = Bytes(recordNumber);
    size_t c, o;
    LowerBound(record, recordNumber, c, o);
    if (o < m_chunks[c].size() && m_chunks[c][o] == recordNumber) {
        EraseAt(c, o);
        return 1;
    }
    // A list loaded from an archive may order equal keys otherwise: scan the run of equal keys.
    LowerBoundKey(record, c, o);
    for (; c < m_chunks.size(); ++c, o = 0) {
        const Chunk& ch = m_chunks[c];
        for (; o < ch.size(); ++o) {
            if (ch[o] == recordNumber) {
                EraseAt(c, o);
                return 1;
            }
            if (!KeysEqual(record, Bytes(ch[o])))
                return 0;
        }
    }
    return 0;
}

// Bisects on the packed key alone, without record numbers, and so ends on the first of several
// matches. A miss leaves the remembered place as it was; a hit sets it for LastPosition and
// RecordAt.
int32_t KeyIndex::FindFirst(const uint8_t* key, int length)
{
    size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const Chunk& c = m_chunks[mid];
        if (!c.empty() && ComparePacked(key, length, c.back()) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_chunks.size())
        return -1;
    const Chunk& c = m_chunks[lo];
    auto it = std::lower_bound(
        c.begin(), c.end(), 0, [&](int32_t stored, int) { return ComparePacked(key, length, stored) > 0; });
    if (it == c.end() || ComparePacked(key, length, *it) != 0)
        return -1;
    m_lastChunk = lo;
    m_lastOffset = static_cast<size_t>(it - c.begin());
    return *it;
}

int32_t KeyIndex::FindByRecord(const uint8_t* record)
{
    uint8_t packed[300];
    int length = 0;
    for (const SegmentSpan& s : m_segments) {
        if (length + s.length > static_cast<int>(sizeof packed))
            break;
        std::memcpy(packed + length, record + s.offset, s.length);
        length += s.length;
    }
    return FindFirst(packed, length);
}

// Extends the running sums only as far as asked. With chunks of 400, 250 and 300 entries the
// starts are 0, 400 and 650, and offset 5 in chunk 2 is position 655.
int KeyIndex::PositionOf(size_t chunk, size_t offset)
{
    while (m_startsValid <= chunk && m_startsValid < m_chunks.size()) {
        size_t i = m_startsValid;
        m_starts[i] = i == 0 ? 0 : m_starts[i - 1] + static_cast<int32_t>(m_chunks[i - 1].size());
        ++m_startsValid;
    }
    return m_starts[chunk] + static_cast<int>(offset);
}

int KeyIndex::LastPosition()
{
    return PositionOf(m_lastChunk, m_lastOffset);
}

int32_t KeyIndex::RecordAt(int position)
{
    if (position < 0 || position >= m_count)
        return -1;
    // The common walk reads the entry after the last one read: try that chunk first.
    size_t c = std::min(m_lastChunk, m_chunks.size() - 1);
    int start = PositionOf(c, 0);
    if (position < start || position >= start + static_cast<int>(m_chunks[c].size())) {
        // The search covers the whole of m_starts, so all starts must be current first. With
        // starts 0, 400 and 650, position 420 finds 650 as the first greater one, steps back to
        // chunk 1 and reads offset 20.
        PositionOf(m_chunks.size() - 1, 0);
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
        c = static_cast<size_t>(it - m_starts.begin()) - 1;
        // Skip empty chunks (only a lone chunk may be empty, but loaded lists are checked first).
        while (m_chunks[c].empty())
            ++c;
        start = m_starts[c];
    }
    m_lastChunk = c;
    m_lastOffset = static_cast<size_t>(position - start);
    return m_chunks[c][m_lastOffset];
}

// Remove reads the old key from the store and Insert takes the new one from the argument, so the
// new record may be copied into its slot only afterwards. Insert's answer is dropped, so a unique
// index needs CheckUnique's consent beforehand.
void KeyIndex::Reindex(const uint8_t* oldRecord, const uint8_t* newRecord, int32_t recordNumber)
{
    if (KeysEqual(oldRecord, newRecord))
        return;
    Remove(recordNumber);
    Insert(newRecord, recordNumber);
}

int KeyIndex::CheckUnique(const uint8_t* oldRecord, const uint8_t* newRecord)
{
    // An unchanged key is held by this very record, which the search below would take for a
    // duplicate.
    if (KeysEqual(oldRecord, newRecord))
        return 1;
    size_t c, o;
    LowerBoundKey(newRecord, c, o);
    if (o == m_chunks[c].size() && c + 1 < m_chunks.size()) {
        ++c;
        o = 0;
    }
    return !(o < m_chunks[c].size() && KeysEqual(newRecord, Bytes(m_chunks[c][o])));
}

void KeyIndex::Reorganize()
{
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        if (m_chunks[i].empty() && m_chunks.size() > 1) {
            m_chunks.erase(m_chunks.begin() + static_cast<ptrdiff_t>(i));
            m_fences.erase(m_fences.begin() + static_cast<ptrdiff_t>(i));
            // The next chunk has moved into this place. At 0 the index wraps, and the loop's
            // increment brings it back to 0.
            --i;
            continue;
        }
        // The loop reaches the split-off part next: 1100 entries become 400 and 700, then the 700
        // become 400 and 300.
        if (m_chunks[i].size() >= kSplitAt) {
            Chunk rest(m_chunks[i].begin() + kKeepOnSplit, m_chunks[i].end());
            rest.reserve(rest.size() + 500);
            m_chunks[i].resize(kKeepOnSplit);
            m_chunks[i].reserve(kKeepOnSplit + 600);
            m_chunks.insert(m_chunks.begin() + static_cast<ptrdiff_t>(i) + 1, std::move(rest));
            // The second part keeps the old last entry; the first gets a new one.
            const Prefix restFence = m_fences[i];
            m_fences.insert(m_fences.begin() + static_cast<ptrdiff_t>(i) + 1, restFence);
            RefreshFence(i);
        }
    }
    m_starts.assign(m_chunks.size(), 0);
    m_startsValid = 0;
    m_lastChunk = m_chunks.size() / 2;
    m_lastOffset = 0;
}

bool KeyIndex::Validate() const
{
    int64_t total = 0;
    for (const Chunk& c : m_chunks) {
        if (c.empty() && m_chunks.size() > 1)
            return false;
        total += static_cast<int64_t>(c.size());
    }
    // With equal counts, finding no number twice and none free in the loop below also proves that
    // no live record is missing.
    if (total != m_count || m_count != m_owner->RecordCount())
        return false;
    std::vector<bool> seen(static_cast<size_t>(std::max(0, m_owner->HighestRecordNumber() + 1)));
    const uint8_t* prev = nullptr;
    for (const Chunk& c : m_chunks) {
        for (int32_t n : c) {
            if (n < 0 || n > m_owner->HighestRecordNumber() || m_owner->IsFree(n) || seen[static_cast<size_t>(n)])
                return false;
            seen[static_cast<size_t>(n)] = true;
            const uint8_t* b = Bytes(n);
            // Equal keys pass in any order of record numbers; NormalizeEqualKeys arranges those
            // later.
            if (prev && CompareSegments(prev, b) > 0)
                return false;
            prev = b;
        }
    }
    return true;
}

int KeyIndex::PositionAfter(const uint8_t* record, int32_t recordNumber)
{
    if (recordNumber == INT32_MAX)
        return m_count;
    size_t c, o;
    // The place for the next higher number is the first entry after (key, recordNumber); the
    // record itself need not be in the index any more.
    LowerBound(record, recordNumber + 1, c, o);
    return PositionOf(c, o);
}

void KeyIndex::NormalizeEqualKeys()
{
    // An index this store wrote is in order already; only another writer's needs the sort.
    const int32_t* prev = nullptr;
    bool ordered = true;
    for (const Chunk& c : m_chunks) {
        for (const int32_t& n : c) {
            if (prev && *prev > n && CompareSegments(Bytes(*prev), Bytes(n)) == 0) {
                ordered = false;
                break;
            }
            prev = &n;
        }
        if (!ordered)
            break;
    }
    if (ordered) {
        RebuildFences();
        return;
    }
    std::vector<int32_t> all;
    all.reserve(static_cast<size_t>(m_count));
    for (const Chunk& c : m_chunks)
        all.insert(all.end(), c.begin(), c.end());
    std::stable_sort(all.begin(), all.end(), [this](int32_t a, int32_t b) {
        int c = CompareSegments(Bytes(a), Bytes(b));
        return c < 0 || (c == 0 && a < b);
    });
    size_t k = 0;
    // The sorted numbers go back into chunks of unchanged sizes, so the count stays right and no
    // chunk runs empty.
    for (Chunk& c : m_chunks) {
        for (int32_t& n : c)
            n = all[k++];
    }
    m_startsValid = 0;
    RebuildFences();
}
