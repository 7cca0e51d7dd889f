// CD-DA sectors into the PCM forms of WAVE files, in place: 588 sample frames a sector, each a
// 16-bit signed little-endian left sample and then the right one. Lower rates keep every 2nd or
// 4th sample frame, starting with the first, without filtering; 8-bit output is unsigned.
#include "cdrom/extCdrom_cl.h"

namespace {

constexpr int kFramesPerSector = 588;

int16_t Sample(const uint8_t* p)
{
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

void Put16(uint8_t*& out, int value)
{
    *out++ = uint8_t(value & 0xFF);
    *out++ = uint8_t((value >> 8) & 0xFF);
}

void Put8(uint8_t*& out, int value)
{
    *out++ = uint8_t((value >> 8) + 128);
}

} // namespace

int AudioBytesPerSector(int format)
{
    static const int bytes[kAudioFormatCount] = {2352, 1176, 1176, 588, 1176, 588, 588, 294, 588, 294, 294, 147};
    return format >= 0 && format < kAudioFormatCount ? bytes[format] : 0;
}

void ConvertAudio(uint8_t* buffer, int frames, int format, int channel)
{
    if (format == 0 || AudioBytesPerSector(format) == 0)
        return;
    const int step = 1 << (format / 4);
    const int kind = format % 4;
    const int samples = frames * kFramesPerSector;
    uint8_t* out = buffer;
    // The output of a sample frame never outgrows its input, so writing never overtakes reading.
    for (int i = 0; i < samples; i += step) {
        const int left = Sample(buffer + 4 * i);
        const int right = Sample(buffer + 4 * i + 2);
        const int mono = channel == 1 ? left : channel == 2 ? right : (left + right) / 2;
        switch (kind) {
        case 0:
            Put16(out, left);
            Put16(out, right);
            break;
        case 1:
            Put8(out, left);
            Put8(out, right);
            break;
        case 2:
            Put16(out, mono);
            break;
        default:
            Put8(out, mono);
            break;
        }
    }
}
