// The start checks of a JPEG job, table numbering and the defaults of the parameter record.
#include "JpegJob.h"

#include <cstring>

#include "JpegCache.h"
#include "JpegTables.h"
#include "Platform.h"

namespace picfilt::jpeg {

namespace {

// Decides whether a JPEG job can run and cuts its image into bands. CheckStart tests a parameter
// record and has PlanBands turn sizes or a byte budget into a BandPlan; CurrentBand then reads the
// walk's position from that plan and NextBand moves it on. The job state, the quality and the tile
// arrays are globals shared by the whole process, so a job has to be taken with TakeJob and given
// back with EndJob before another can start.
int g_state = kIdle;
int g_quality = 25;
GlobalBuffer g_tileOffsets, g_tileCounts;

} // namespace

int JobState()
{
    return g_state;
}

bool TakeJob(int state)
{
    if (g_state != kIdle)
        return false;
    g_state = state;
    return true;
}

void EndJob()
{
    g_state = kIdle;
}

Job::Job()
    : m_owner(TakeJob(kCompressing))
{
}

Job::~Job()
{
    // An object that failed to take the job must not end it, or it would set another holder's
    // running job to idle.
    if (m_owner)
        EndJob();
}

// The previous arrays go first, so a count of 0 still drops them and then answers false.
bool AllocateTileArrays(std::uint32_t count)
{
    FreeTileArrays();
    return count && g_tileOffsets.Allocate(4 * std::size_t(count)) && g_tileCounts.Allocate(4 * std::size_t(count));
}

std::uint32_t* TileOffsets()
{
    return g_tileOffsets.As<std::uint32_t>();
}

std::uint32_t* TileByteCounts()
{
    return g_tileCounts.As<std::uint32_t>();
}

void FreeTileArrays()
{
    g_tileOffsets = GlobalBuffer();
    g_tileCounts = GlobalBuffer();
}

void JpgRelease()
{
    FreeTileArrays();
    ReleaseCache();
}

int JpegSetQuality(int quality)
{
    // A refused value leaves the earlier setting in force.
    if (quality < 2 || quality > 255)
        return -21;
    g_quality = quality;
    return 1;
}

int JpegQuality()
{
    return g_quality;
}

namespace {

// Bytes of a band w pixels wide (counted inside the image) and h rows high.
std::uint64_t BandBytes(const BandPlan& plan, int w, int h, int bitsPerPixel)
{
    // Pixels past the right edge cost nothing, but each row is rounded up to whole bytes. In an
    // image 100 wide at 24 bits, a band 112 wide and 8 high takes 300 x 8 = 2400 bytes.
    std::uint64_t inside = std::uint64_t(w < plan.width ? w : plan.width);
    return (inside * std::uint64_t(bitsPerPixel) + 7) / 8 * std::uint64_t(h);
}

// The largest n in 1..most with fits(n), or 0.
template<class Fits> int Largest(int most, Fits fits)
{
    for (int n = most; n >= 1; --n)
        if (fits(n))
            return n;
    return 0;
}

// Tries the shapes from the largest to the smallest and keeps the first whose smallest band fits,
// then grows that band while the budget allows. With a 100 x 100 image at 24 bits, 16 x 8 MCUs and
// a single 112 x 104 tile, a budget of 10000 cannot hold the tile (31200), but one MCU row takes
// 2400, so shape 1 gets 4 rows and a band height of 32.
int PlanFromBudget(BandPlan& b, std::uint64_t budget, int bits)
{
    const int tw = b.tileWidth, th = b.tileHeight, mw = b.mcuWidth, mh = b.mcuHeight;
    auto fits = [&](int w, int h) { return BandBytes(b, w, h, bits) <= budget; };
    if (fits(b.width, th)) {
        b.shape = 3;
        b.bandWidth = b.tilesAcross * tw;
        b.bandHeight = th * Largest(b.tilesDown, [&](int n) { return fits(b.width, n * th); });
    } else if (b.tilesAcross > 1 && fits(tw, th)) {
        b.shape = 2;
        b.bandWidth = tw * Largest(b.tilesAcross - 1, [&](int n) { return fits(n * tw, th); });
        b.bandHeight = th;
    } else if (fits(tw, mh)) {
        b.shape = 1;
        b.bandWidth = tw;
        // Stops one short of the full tile height, which the branches above have already found too
        // big; for the same reason the tile has at least two MCU rows here, so the result is never
        // 0.
        b.bandHeight = mh * Largest(th / mh - 1, [&](int n) { return fits(tw, n * mh); });
    } else if (fits(mw, mh)) {
        b.shape = 0;
        b.bandWidth = mw * Largest(tw / mw - 1, [&](int n) { return fits(n * mw, mh); });
        b.bandHeight = mh;
    } else {
        return kBandTooSmall;
    }
    return 0;
}

} // namespace

int PlanBands(const JpegParams& p, int mcuWidth, int mcuHeight, int bits, BandPlan& b)
{
    b = BandPlan();
    b.width = p.width;
    b.height = p.height;
    b.mcuWidth = mcuWidth;
    b.mcuHeight = mcuHeight;
    if (p.width == 0 || p.height == 0)
        return kNoSize;
    // A tile that reaches the image size may be off the MCU grid, because it is rounded up below;
    // the default of 65535 thus means one tile.
    auto tileOk = [](int tile, int size, int mcu) { return tile != 0 && (tile >= size || tile % mcu == 0); };
    if (!tileOk(p.tileWidth, p.width, mcuWidth) || !tileOk(p.tileHeight, p.height, mcuHeight))
        return kBadTile;
    // A tile not smaller than the image is the image rounded up to whole MCUs.
    auto round = [](int size, int mcu) { return (size + mcu - 1) / mcu * mcu; };
    b.tileWidth = p.tileWidth < p.width ? p.tileWidth : round(p.width, mcuWidth);
    b.tileHeight = p.tileHeight < p.height ? p.tileHeight : round(p.height, mcuHeight);
    b.tilesAcross = (p.width + b.tileWidth - 1) / b.tileWidth;
    b.tilesDown = (p.height + b.tileHeight - 1) / b.tileHeight;
    std::uint64_t budget = p.bandBytes;
    // Only two zeros ask for the budget. A single zero is below one MCU and below the image size,
    // so it ends in kBandTooSmall.
    bool fromBudget = p.bandWidth == 0 && p.bandHeight == 0;
    if (!fromBudget) {
        // Below one MCU only where the image itself is smaller.
        if ((p.bandWidth < mcuWidth && p.bandWidth < p.width) || (p.bandHeight < mcuHeight && p.bandHeight < p.height))
            return kBandTooSmall;
        // Becomes 0 for a band narrower than one MCU, but such a band got past the check only by
        // covering the image width, and that branch does not use bw.
        const int bw = p.bandWidth / mcuWidth * mcuWidth;
        const int bh = p.bandHeight < mcuHeight ? mcuHeight : p.bandHeight / mcuHeight * mcuHeight;
        if (p.bandWidth >= p.width) {
            // The whole width: whole tile rows when the band holds one, else whole MCU rows.
            b.shape = 3;
            b.bandWidth = b.tilesAcross * b.tileWidth;
            b.bandHeight = bh >= b.tileHeight ? bh / b.tileHeight * b.tileHeight : bh;
        } else if (bw < b.tileWidth) {
            b.shape = 0;
            b.bandWidth = bw;
            b.bandHeight = mcuHeight;
        } else if (bh < b.tileHeight) {
            b.shape = 1;
            b.bandWidth = b.tileWidth;
            b.bandHeight = bh;
        } else {
            b.shape = 2;
            b.bandWidth = bw / b.tileWidth * b.tileWidth;
            b.bandHeight = b.tileHeight;
        }
        // A band row must fit 16 bits of bytes; else the budget of the asked rows decides.
        if (BandBytes(b, b.bandWidth, 1, bits) > 65535) {
            fromBudget = true;
            budget = std::uint64_t(p.bandHeight) * 65536;
        }
    }
    if (fromBudget) {
        // Overwrites the shape and band size chosen above, so nothing of the requested plan
        // survives.
        int r = PlanFromBudget(b, budget, bits);
        if (r < 0)
            return r;
    }
    // The block coder takes a divisor of the band's MCU columns, at most 2047 a call.
    const int inside = b.bandWidth < b.width ? b.bandWidth : round(b.width, mcuWidth);
    const int columns = inside / mcuWidth;
    // 1 divides any count, so 0 comes back only when there are no columns. For 4096 columns the
    // answer is 1024, as the next larger divisor, 2048, is over the limit.
    b.mcusPerCall = Largest(columns < 2047 ? columns : 2047, [&](int n) { return columns % n == 0; });
    if (b.mcusPerCall == 0)
        return -58;
    return 0;
}

namespace {

int UnitWidth(const BandPlan& b)
{
    return b.shape <= 1 ? b.tileWidth : b.bandWidth;
}
int UnitHeight(const BandPlan& b)
{
    return b.shape <= 1 ? b.tileHeight : b.bandHeight;
}
int Min3(int a, int b, int c)
{
    int m = a < b ? a : b;
    return m < c ? m : c;
}

} // namespace

BandRect CurrentBand(const BandPlan& b)
{
    BandRect r;
    if (b.ended)
        return r;
    const int x = b.unitX + b.inX, y = b.unitY + b.inY;
    r.left = x;
    r.top = y;
    // The band ends at the nearest of its own width, its unit and the image; the 1 taken off makes
    // the bound inclusive. With bands 48 wide in a 112 wide tile and an image 100 wide, the lefts
    // 0, 48 and 96 give the rights 47, 95 and 99.
    r.right = Min3(x + b.bandWidth, b.unitX + UnitWidth(b), b.width) - 1;
    r.bottom = Min3(y + b.bandHeight, b.unitY + UnitHeight(b), b.height) - 1;
    return r;
}

// For shapes 0 and 1 a tile is finished down to its bottom before the next one across begins,
// which keeps the bands in tile coding order. For shapes 2 and 3 the band is the unit, so inX and
// inY return to 0 at each step.
bool NextBand(BandPlan& b)
{
    if (b.ended)
        return false;
    const int uw = UnitWidth(b), uh = UnitHeight(b);
    b.inX += b.bandWidth;
    if (b.unitX + b.inX >= (b.unitX + uw < b.width ? b.unitX + uw : b.width)) {
        b.inX = 0;
        b.inY += b.bandHeight;
        if (b.unitY + b.inY >= (b.unitY + uh < b.height ? b.unitY + uh : b.height)) {
            b.inY = 0;
            b.unitX += uw;
            if (b.unitX >= b.width) {
                b.unitX = 0;
                b.unitY += uh;
                if (b.unitY >= b.height)
                    b.ended = true;
            }
        }
    }
    return !b.ended;
}

// Only the samples of the pixel class count: 5 + 5 + 5 with a pad of 1 makes 16. Class 2 has no
// samples and gives 0, which CheckStart refuses as kBadFormat.
int BitsPerPixel(const JpegParams& p)
{
    int samples = p.pixelClass == 0 ? 3 : p.pixelClass == 1 ? 1 : 0, bits = 0;
    for (int s = 0; s < samples && s < 4; ++s)
        bits += p.sampleBits[s] + p.samplePad[s];
    return bits;
}

// The record cannot start a job as it stands: the size, callbacks and tables are zero, and so is
// the band budget, which PlanBands refuses unless a band size is given instead.
void JpgDefaultParams(JpegParams* p)
{
    std::memset(p, 0, sizeof *p);
    p->tileWidth = p->tileHeight = 65535;
    p->container = 1;
    p->hSamp[0] = 2;
    p->hSamp[1] = p->hSamp[2] = 1;
    p->vSamp[0] = p->vSamp[1] = p->vSamp[2] = 1;
    p->sampleBits[0] = p->sampleBits[1] = p->sampleBits[2] = 8;
    p->quality = 25;
    p->regionRight = p->regionBottom = 65535;
}

int LayoutComponents(int layout)
{
    return layout == 0 ? 3 : layout == 1 ? 1 : 0;
}

namespace {

// The four pixel formats: bits then pad of each sample.
constexpr std::uint16_t kFormats[4][8] = {
    {8, 0, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 0, 0, 0, 1, 0},
    {8, 8, 8, 0, 0, 0, 0, 0},
    {8, 8, 8, 0, 0, 0, 8, 0},
};

// The sampling configurations the codec runs: 4:2:2, 4:4:4, 4:2:0, 4:1:1 (luminance factors;
// chroma 1 x 1).
bool KnownConfiguration(const JpegParams& p, int components)
{
    if (components == 1)
        return true; // one component is decoded as 1 x 1
    for (int c = 1; c < 3; ++c)
        if (p.hSamp[c] != 1 || p.vSamp[c] != 1)
            return false;
    int h = p.hSamp[0], v = p.vSamp[0];
    return (h == 2 && v == 1) || (h == 1 && v == 1) || (h == 2 && v == 2) || (h == 4 && v == 1);
}

// Length in bytes of the part that NumberTables compares; a Huffman table with 12 symbols has 28.
// -1 marks a table whose symbols cannot be counted.
int TableLength(const std::uint8_t* table, int kind)
{
    if (kind == 0)
        return 64;
    int symbols = TableSymbols(table);
    return symbols < 0 ? -1 : 16 + symbols;
}

} // namespace

// Numbers go out in order of first appearance: for tables A, B and a copy of B, index becomes 0,
// 1, 1 and the result is 2. Huffman tables are read at once, so CheckStart rules out null pointers
// before it calls this.
int NumberTables(const std::uint8_t* const* tables, int components, int kind, int* index)
{
    if (kind < 0 || kind > 2)
        return -32;
    int distinct = 0;
    for (int c = 0; c < components; ++c) {
        index[c] = -1;
        int length = TableLength(tables[c], kind);
        // Lengths are compared before contents, so memcmp stays inside both tables. A table of
        // length -1 matches only through the same pointer.
        for (int e = 0; e < c && index[c] < 0; ++e)
            if (tables[e] == tables[c]
                || (length >= 0 && TableLength(tables[e], kind) == length
                    && std::memcmp(tables[e], tables[c], std::size_t(length)) == 0))
                index[c] = index[e];
        if (index[c] < 0)
            index[c] = distinct++;
    }
    return distinct;
}

int CheckStart(const JpegParams& p, bool compress, bool running, int* mcuWidth, int* mcuHeight, BandPlan* plan)
{
    if (running)
        return kJobRunning;
    if (compress ? !p.writeSink : !p.readSource)
        return kNoCallback;
    if (p.container > 2)
        return kBadContainer;
    int components = LayoutComponents(p.layout);
    int maxH = 1, maxV = 1, maxProduct = 1, sum = 0;
    for (int c = 0; c < components; ++c) {
        // A single component is treated as 1 x 1 whatever factors the record holds.
        int h = components == 1 ? 1 : p.hSamp[c], v = components == 1 ? 1 : p.vSamp[c];
        auto ok = [](int f) { return f == 1 || f == 2 || f == 4; };
        if (!ok(h) || !ok(v))
            return kBadSampling;
        maxH = h > maxH ? h : maxH;
        maxV = v > maxV ? v : maxV;
        maxProduct = h * v > maxProduct ? h * v : maxProduct;
        sum += h * v;
    }
    // One component must have both the largest width and the largest height factor: 2 x 1 beside 1
    // x 2 has a largest product of 2 against 4 and is refused. JPEG allows at most 10 blocks in an
    // interleaved MCU; 4:2:0 uses 4 + 1 + 1 = 6.
    if (maxProduct != maxH * maxV || sum > 10)
        return kBadSampling;
    if (p.pixelClass > 2)
        return kBadClass;
    const int bitsPerPixel = BitsPerPixel(p);
    if (bitsPerPixel == 0)
        return kBadFormat;
    bool known = false;
    // Each comparison covers all four 16-bit entries, so entries of unused samples must be 0 too.
    for (const auto& f : kFormats)
        known |= std::memcmp(f, p.sampleBits, 8) == 0 && std::memcmp(f + 4, p.samplePad, 8) == 0;
    if (!known)
        return kBadFormat;
    // Y, Cb, Cr, and (read from a stream or asked of the encoder) Y alone.
    if (p.layout > 1)
        return kBadLayout;
    if (!KnownConfiguration(p, components))
        return kBadSampling;
    const int mcuW = 8 * maxH, mcuH = 8 * maxV;
    if (p.width == 0 || p.height == 0)
        return kNoSize;
    BandPlan own;
    // The caller's plan is written here, before the quality and table checks, so it may be filled
    // even though the start is then refused. The MCU sizes are stored only on success.
    int planned = PlanBands(p, mcuW, mcuH, bitsPerPixel, plan ? *plan : own);
    if (planned < 0)
        return planned;
    if (compress) {
        if (p.quality < 1 || p.quality > 255)
            return kQualityRange;
    }
    for (int c = 0; c < components; ++c) {
        if (!p.quantTables[c])
            return kNoQuant;
        bool any = false;
        for (int j = 0; j < 64; ++j)
            any |= p.quantTables[c][j] != 0;
        // A table with nothing but zeros counts as missing.
        if (!any)
            return kNoQuant;
        if (!p.dcTables[c])
            return kNoDc;
        if (!p.acTables[c])
            return kNoAc;
    }
    int index[4];
    // Baseline JPEG has two table slots each for DC and AC, so three components must share; copies
    // with equal content count once. The numbers in index are not used here.
    if (components && NumberTables(p.dcTables, components, 1, index) > 2)
        return kTooManyDc;
    if (components && NumberTables(p.acTables, components, 2, index) > 2)
        return kTooManyAc;
    if (mcuWidth)
        *mcuWidth = mcuW;
    if (mcuHeight)
        *mcuHeight = mcuH;
    return 0;
}

} // namespace picfilt::jpeg
