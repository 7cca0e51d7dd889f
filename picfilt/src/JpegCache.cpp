// The installed-table cache of the JPEG codec.
#include "JpegCache.h"

#include <cstring>

#include "JpegJob.h"
#include "JpegTables.h"
#include "Platform.h"

namespace picfilt::jpeg {

namespace {

// One slot for each of a job's four possible components, so even a job whose tables all differ
// fits.
constexpr int kSlots = 4;

struct Entry {
    GlobalBuffer raw; // 64, 28 or 178 bytes and beyond: the table as the job gave it
    int length = 0;
    // Each is built on first need, so a table used in both directions ends up with both forms
    // beside one raw copy.
    GlobalBuffer encoderForm, decoderForm;
};

// The first index is the table kind's enum value. Access takes no lock, which relies on jobs
// running one at a time.
Entry g_cache[3][kSlots];
long g_built = 0;

int Length(const std::uint8_t* table, int kind)
{
    if (kind == kQuantKind)
        return 64;
    // A Huffman table is 16 code-length counts and then its symbols: 12 symbols make 28 bytes, 162
    // make 178.
    int symbols = TableSymbols(table);
    return symbols < 0 ? -1 : 16 + symbols;
}

// Builds the form of a direction for one cached table.
int BuildForm(Entry& e, int kind, bool encoder)
{
    GlobalBuffer& form = encoder ? e.encoderForm : e.decoderForm;
    if (form)
        return 0;
    const std::uint8_t* raw = e.raw.As();
    if (kind == kQuantKind) {
        if (!form.Allocate(encoder ? 64 * sizeof(std::uint32_t) : 128 * sizeof(std::int16_t)))
            return kNoMemory;
        if (encoder)
            EncoderQuant(raw, form.As<std::uint32_t>());
        else
            DecoderQuant(raw, form.As<std::int16_t>());
    } else if (encoder) {
        if (!form.Allocate(sizeof(HuffmanCodes)))
            return kNoMemory;
        if (!BuildEncoder(raw, *form.As<HuffmanCodes>()))
            return kBadStream;
    } else {
        if (!form.Allocate(sizeof(HuffmanDecoder)))
            return kNoMemory;
        if (!BuildDecoder(raw, *form.As<HuffmanDecoder>()))
            return kBadStream;
    }
    // Reached only after a successful build; reusing a form leaves the count alone.
    ++g_built;
    return 0;
}

} // namespace

// The pointers put in `forms` belong to the cache: they last until a later install of the same
// kind drops the table, or until ReleaseCache.
int InstallTables(int kind, const std::uint8_t* const* tables, int components, bool encoder, const void** forms)
{
    if (kind < 0 || kind > 2)
        return -32;
    int index[4];
    const int distinct = NumberTables(tables, components, kind, index);
    if (distinct > kSlots)
        return kind == kDcKind ? -54 : kind == kAcKind ? -55 : kBadStream;
    Entry* cache = g_cache[kind];
    // Indexed by distinct table number, not by component; -1 means no slot yet, so components
    // sharing a table share its slot.
    int slotOf[4] = {-1, -1, -1, -1};
    bool used[kSlots] = {};
    // The job's distinct tables, each matched against the cache.
    for (int c = 0; c < components; ++c) {
        int d = index[c];
        if (slotOf[d] >= 0)
            continue;
        const int length = Length(tables[c], kind);
        if (length < 0)
            return kBadStream;
        // Lengths are compared first, which keeps memcmp inside both tables.
        for (int s = 0; s < kSlots && slotOf[d] < 0; ++s)
            if (cache[s].raw && cache[s].length == length
                && std::memcmp(cache[s].raw.As(), tables[c], std::size_t(length)) == 0)
                slotOf[d] = s;
        if (slotOf[d] >= 0)
            used[slotOf[d]] = true;
    }
    // Freeing comes before placing, so that new tables find room: with A, B, C, D cached and a job
    // using A and E, the last three go and E takes slot 1.
    for (int s = 0; s < kSlots; ++s)
        if (!used[s])
            cache[s] = Entry();
    // New tables into free slots.
    for (int c = 0; c < components; ++c) {
        int d = index[c];
        if (slotOf[d] < 0) {
            int s = 0;
            // Needs no bound: used slots hold other distinct tables of this job, at most three
            // here.
            while (used[s])
                ++s;
            const int length = Length(tables[c], kind);
            if (!cache[s].raw.Allocate(std::size_t(length)))
                return kNoMemory;
            std::memcpy(cache[s].raw.As(), tables[c], std::size_t(length));
            cache[s].length = length;
            used[s] = true;
            slotOf[d] = s;
        }
        Entry& e = cache[slotOf[d]];
        // Runs for matched tables too, as one cached by a decode may still lack its encoder form.
        int r = BuildForm(e, kind, encoder);
        if (r < 0)
            return r;
        forms[c] = (encoder ? e.encoderForm : e.decoderForm).As();
    }
    return 0;
}

void ReleaseCache()
{
    for (auto& kind : g_cache)
        for (Entry& e : kind)
            e = Entry();
}

int CachedTables(int kind)
{
    int n = 0;
    for (const Entry& e : g_cache[kind])
        n += e.raw ? 1 : 0;
    return n;
}

long FormsBuilt()
{
    return g_built;
}

} // namespace picfilt::jpeg
