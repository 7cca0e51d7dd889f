// JPEG and TIFF/JPEG: the encoder's exact bits, reading our own and foreign files, and the dialect.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "testkit/Judge.h"

using namespace fixtures;

namespace {

Image ProofImage(WORD flags)
{
    Image image(24, 37, 21, flags);
    Fill24(image, ProofPattern);
    return image;
}

} // namespace

// The encoder's arithmetic is fixed bit for bit: the bytes of the file and the pixels our decoder
// makes of it are known.
TEST(Jpeg, ProofImageCodesToKnownBits)
{
    testkit::TempDir dir;
    struct Case {
        int type;
        std::size_t bytes;
        const char* file;
        const char* pixels;
    };
    const Case cases[] = {
        {1, 1114, "1b55e5099eeb2b0e", "1002d5e36f955161"},
        {5, 1114, "1b55e5099eeb2b0e", "1002d5e36f955161"},
        {3, 1033, "16f5420d2cbce394", "4dfd5dcf7e3c38a7"},
    };
    for (WORD flags : {WORD(0), IMG_BGR, WORD(IMG_BGR | IMG_BOTTOMUP)}) {
        Image image = ProofImage(flags);
        for (const Case& c : cases) {
            std::string path = dir.File("proof" + std::to_string(c.type) + ".jpg");
            ASSERT_EQ(0, image.Write_JPEG(path.c_str(), nullptr, 50, WORD(c.type)));
            std::string file = testkit::ReadFile(path);
            EXPECT_EQ(c.bytes, file.size()) << "type " << c.type;
            EXPECT_EQ(c.file, Sha16(dir, file)) << "type " << c.type;
            Image back(path.c_str(), 0);
            ASSERT_EQ(37, back.width);
            EXPECT_EQ(c.pixels, Sha16(dir, Bgr(back))) << "type " << c.type;
        }
    }
}
