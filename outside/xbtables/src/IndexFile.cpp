#include "IndexFile.h"

#include "ByteReader.h"
#include "File.h"
#include "xbtables/xbtables.h"

#include <cstring>

namespace {

constexpr char kMagic[8] = {'X', 'B', 'T', 'A', 'G', 'S', '1', 0x1A};
// A tag file is a few hundred bytes; a larger one is not ours.
constexpr int64_t kMaxIndexFile = 1 << 20;

size_t PlannedSize(const std::vector<TagDefinition>& tags)
{
    size_t size = sizeof kMagic + 2;
    for (const TagDefinition& t : tags)
        size += 1 + t.name.size() + 2 + t.expression.size() + 2 + t.filter.size() + 4 + 1;
    return size;
}

void Put16(std::vector<uint8_t>& out, size_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutText16(std::vector<uint8_t>& out, const std::string& s)
{
    Put16(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
}

} // namespace

int ReadIndexFile(const std::string& path, std::vector<TagDefinition>& tags)
{
    File file;
    if (!file.OpenExisting(path))
        return XB_ERR_OPEN;
    int64_t size = file.Size();
    if (size < static_cast<int64_t>(sizeof kMagic + 2) || size > kMaxIndexFile)
        return XB_ERR_INDEX;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.ReadAt(0, bytes.data(), bytes.size()))
        return XB_ERR_READ;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return XB_ERR_INDEX;
    ByteReader r(bytes.data(), bytes.size());
    r.Seek(sizeof kMagic);
    uint16_t count = r.U16le();
    std::vector<TagDefinition> read;
    for (uint16_t i = 0; i < count && !r.Failed(); ++i) {
        TagDefinition t;
        t.name = r.Text(r.U8());
        t.expression = r.Text(r.U16le());
        t.filter = r.Text(r.U16le());
        t.unique = static_cast<int32_t>(r.U32le());
        uint8_t descending = r.U8();
        if (descending > 1)
            return XB_ERR_INDEX;
        t.descending = descending == 1;
        read.push_back(std::move(t));
    }
    if (r.Failed() || r.Remaining() != 0 || count == 0)
        return XB_ERR_INDEX;
    tags = std::move(read);
    return XB_OK;
}

int WriteIndexFile(const std::string& path, const std::vector<TagDefinition>& tags)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put16(out, tags.size());
    for (const TagDefinition& t : tags) {
        out.push_back(static_cast<uint8_t>(t.name.size()));
        out.insert(out.end(), t.name.begin(), t.name.end());
        PutText16(out, t.expression);
        PutText16(out, t.filter);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(t.unique) >> (8 * i)));
        out.push_back(t.descending ? 1 : 0);
    }
    if (out.size() != PlannedSize(tags))
        return XB_ERR_WRITE;
    File file;
    if (!file.CreateOrReplace(path))
        return XB_ERR_CREATE;
    if (!file.WriteAt(0, out.data(), out.size()) || !file.Close())
        return XB_ERR_WRITE;
    return XB_OK;
}
