// The picture readers on files made here: GIF images to their exact pixels (interlace, an
// extension first, codes that are not defined, the table growing to 12 bits), BMP files of
// every depth and both headers, and damaged files of each kind that give no image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dibfiles.h"
#include "wsi/resources/idib.h"

namespace {
using dibfiles::Bytes;

// The pixel at x of row y counted from the top.
uint8_t PixelAt(const YiDib& dib, int x, int y) {
    // Rows are stored bottom-up, so row y from the top is stored row height - 1 - y; with height
    // 3, y = 0 is stored row 2.
    return dib.bits[static_cast<size_t>(dib.height - 1 - y) * YiDibStride(dib) + x];
}

// One row of width pixels for each value, in the order they are stored in the file.
Bytes Rows(int width, const Bytes& values) {
    Bytes pixels;
    for (uint8_t v : values) pixels.insert(pixels.end(), width, v);
    return pixels;
}

// A fixed seed gives the same bytes on every run; each byte is taken from bits 16–23 of the state.
Bytes Noise(size_t n) {
    Bytes b(n);
    uint32_t seed = 12345;
    for (uint8_t& v : b) {
        seed = seed * 1103515245 + 12345;
        v = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

// This packs the codes exactly as given, including undefined ones, while Encoded packs a real
// encoding of pixels.
dibfiles::Gif Picture(uint16_t w, uint16_t h, int minSize, const std::vector<int>& codes) {
    dibfiles::Gif g;
    g.width = w;
    g.height = h;
    g.data = dibfiles::PackCodes(minSize, codes);
    return g;
}

dibfiles::Gif Encoded(uint16_t w, uint16_t h, int minSize, const Bytes& pixels) {
    return Picture(w, h, minSize, dibfiles::LzwCodes(minSize, pixels));
}

struct GifCase {
    std::string name;
    dibfiles::Gif gif;
    Bytes expected; // top row first
};

std::vector<GifCase> GoodGifs() {
    std::vector<GifCase> cases;
    cases.push_back({"3x2 code size 2", Encoded(3, 2, 2, {0, 1, 1, 3, 3, 1}), {0, 1, 1, 3, 3, 1}});
    // Stored in the file as rows 0, 2, 1 and 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    dibfiles::Gif three = Encoded(2, 3, 2, Rows(2, {1, 2, 3}));
    // The reader places file rows 0, 1, 2 at image rows 0, 2, 1, so reading from the top gives 1,
    // 3, 2.
    three.imageFlags = 0x40;
    cases.push_back({"interlaced height 3", three, Rows(2, {1, 3, 2})});
    // Each file row k goes to image row 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 in turn. Image row 1
    // therefore gets file row 5, row 2 gets file row 3, and so on, giving the expected order.
    dibfiles::Gif ten = Encoded(1, 10, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ten.imageFlags = 0x40;
    ten.screenFlags = 0x83; // 16 colours
    ten.rgb.resize(16);
    cases.push_back({"interlaced height 10", ten, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}});
    dibfiles::Gif ext = Encoded(2, 1, 2, {2, 1});
    ext.before = {'!', 0xF9, 4, 1, 0, 0, 0, 0, '!', 0xFE, 2, 'h', 'i', 1, '!', 0};
    cases.push_back({"extensions first", ext, {2, 1}});
    // With code size 2, clear is 4, end is 5 and the first free code is 6. The 7 just after the
    // clear is undefined and becomes colour 0.
    cases.push_back({"undefined first code is colour 0", Picture(2, 1, 2, {4, 7, 2, 5}), {0, 2}});
    cases.push_back({"no clear code first", Picture(2, 1, 2, {1, 2, 5}), {1, 2}});
    cases.push_back({"undefined code first, no clear", Picture(2, 1, 2, {6, 2, 5}), {0, 2}});
    // 6 is used while it is still being defined: it stands for the previous string, 3, plus that
    // string's first pixel, so the output is 3, 3, 3.
    cases.push_back({"code being defined", Picture(3, 1, 2, {4, 3, 6, 5}), {3, 3, 3}});
    // The 1 x 1 image takes only the first pixel, and the extra 1 is ignored.
    cases.push_back({"more pixels than the image", Picture(1, 1, 2, {4, 2, 1, 5}), {2}});
    dibfiles::Gif sorted = Encoded(2, 1, 2, {1, 0});
    sorted.screenFlags = 0x88; // bit 3 set: still 2 colours
    sorted.rgb.resize(2);
    cases.push_back({"table size from bits 0-2", sorted, {1, 0}});
    dibfiles::Gif local = Encoded(2, 1, 2, {3, 1});
    local.imageFlags = 0x8F; // 256 entries (bit 3 is no part of the size), skipped
    local.local.assign(3 * 256, 0xAB);
    cases.push_back({"local table skipped", local, {3, 1}});
    // Enough noise to fill the code table forces the code width up to the 12-bit limit, which
    // GrowthReachesTwelveBits confirms on the same codes.
    const Bytes noise = Noise(64 * 64);
    dibfiles::Gif big = Encoded(64, 64, 8, noise);
    big.screenFlags = 0x87;
    big.rgb.resize(256);
    cases.push_back({"growth to 12 bits", big, noise});
    return cases;
}

TEST(GifRead, DecodesToExactPixels) {
    for (const GifCase& c : GoodGifs()) {
        SCOPED_TRACE(c.name);
        const Bytes file = dibfiles::GifFile(c.gif);
        YiDib dib;
        ASSERT_TRUE(YiGifRead(file, &dib));
        ASSERT_EQ(dib.width, c.gif.width);
        ASSERT_EQ(dib.height, c.gif.height);
        EXPECT_EQ(dib.bitCount, 8);
        ASSERT_EQ(dib.bits.size(), YiDibStride(dib) * dib.height);
        // There is one colour for each entry of the file's global table, however many entries the
        // pixels use.
        EXPECT_EQ(dib.colours.size(), c.gif.rgb.size());
        Bytes got;
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) got.push_back(PixelAt(dib, x, y));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GifRead, GrowthReachesTwelveBits) {
    int widest = 0;
    // The extra arguments report the widest code width the packer used.
    dibfiles::PackCodes(8, dibfiles::LzwCodes(8, Noise(64 * 64)), true, &widest);
    EXPECT_EQ(widest, 12);
}

TEST(GifRead, ColourTableAndUsedMarks) {
    YiDib dib;
    ASSERT_TRUE(YiGifRead(dibfiles::GifFile(Encoded(3, 2, 2, {0, 1, 1, 3, 3, 1})), &dib));
    // Blue, green, red, 0 from the file's red, green, blue.
    EXPECT_EQ(dib.colours, (std::vector<uint32_t>{0, 0xFF0000, 0x00FF00, 0x0000FF}));
    // The pixels use colours 0, 1 and 3 but never 2.
    EXPECT_EQ(dib.used, (Bytes{1, 1, 0, 1}));
    // A width of 3 bytes is rounded up to a stride of 4.
    EXPECT_EQ(YiDibStride(dib), 4u);
}

TEST(GifRead, DamagedFilesGiveNoImage) {
    const dibfiles::Gif good = Encoded(2, 1, 2, {1, 2});
    auto with = [&](auto change) {
        dibfiles::Gif g = good;
        change(g);
        return dibfiles::GifFile(g);
    };
    Bytes cutInTable = dibfiles::GifFile(good);
    // Only 5 bytes remain after the 13-byte header, which cuts the file inside the colour table.
    cutInTable.resize(13 + 5);
    Bytes noImage = cutInTable;
    noImage.resize(13);
    // 12 zero bytes, then the ';' trailer, so no image descriptor is ever found.
    noImage.insert(noImage.end(), 12, 0);
    noImage.push_back(';');
    Bytes cutInData = dibfiles::GifFile(good);
    cutInData.resize(cutInData.size() - 4);
    const struct {
        std::string name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"bad signature", with([](auto& g) { g.signature = "GYF87a"; })},
        {"signature letter", with([](auto& g) { g.signature = "GIF87~"; })},
        {"no global table", with([](auto& g) { g.screenFlags = 0x01; })},
        {"cut in the table", cutInTable},
        {"no image descriptor", noImage},
        {"width 0", with([](auto& g) { g.width = 0; })},
        {"height 0", with([](auto& g) { g.height = 0; })},
        {"wider than 4096", with([](auto& g) { g.width = 4097; })},
        {"code size 1", with([](auto& g) {
             // Code sizes 1 and 9 are refused, each with a code stream that is otherwise
             // well-formed for its size.
             g.data = dibfiles::PackCodes(1, {2, 1, 0, 3});
         })},
        {"code size 9", with([](auto& g) {
             g.data = dibfiles::PackCodes(9, {512, 1, 2, 513});
         })},
        {"unterminated extension", with([](auto& g) {
             g.before = {'!', 0xFE, 3, 'a'};
         })},
        {"unknown block", with([](auto& g) { g.before = {'x'}; })},
        {"local table past the end", with([](auto& g) { g.imageFlags = 0x87, g.data.clear(); })},
        {"cut in the data", cutInData},
        {"empty block before the end code", with([](auto& g) {
             g.data = dibfiles::PackCodes(2, {4, 1, 2});
         })},
        {"code above the next free one", with([](auto& g) {
             // After the clear and the 1, the next free code is 6, so 7 is beyond it.
             g.data = dibfiles::PackCodes(2, {4, 1, 7, 5});
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YiDib dib;
        // The 99 shows that a failed read also resets fields it had not reached.
        dib.width = 99;
        EXPECT_FALSE(YiGifRead(c.file, &dib));
        EXPECT_EQ(dib.width, 0);
        EXPECT_TRUE(dib.bits.empty());
        EXPECT_TRUE(dib.colours.empty());
    }
}

struct BmpCase {
    std::string name;
    dibfiles::Bmp bmp;
};

std::vector<BmpCase> GoodBmps() {
    // Each case is built in this order: core header or not, width, height, bit count, colours
    // used, colour table, and rows in file order.
    const std::vector<uint32_t> two = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> sixteen(16);
    // Sixteen greys, from 0x000000 to 0xFFFFFF in steps of 0x111111.
    for (uint32_t k = 0; k < 16; ++k) sixteen[k] = k * 0x111111;
    return {
        {"1 bit", {false, 9, 2, 1, 0, two, {{0xA5, 0x80}, {0x5A, 0x00}}}},
        {"1 bit core", {true, 9, 2, 1, 0, two, {{0xA5, 0x80}, {0x5A, 0x00}}}},
        {"4 bits", {false, 3, 2, 4, 0, sixteen, {{0x12, 0x30}, {0xFE, 0xD0}}}},
        {"4 bits core", {true, 3, 2, 4, 0, sixteen, {{0x12, 0x30}, {0xFE, 0xD0}}}},
        {"8 bits, 3 colours", {false, 5, 3, 8, 3, {1, 2, 3}, {{0, 1, 2, 1, 0}, {2}, {1, 1}}}},
        {"24 bits", {false, 2, 2, 24, 0, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}},
        {"24 bits core", {true, 2, 1, 24, 0, {}, {{1, 2, 3, 4, 5, 6}}}},
    };
}

TEST(BmpRead, ReadsEveryDepthAndBothHeaders) {
    for (const BmpCase& c : GoodBmps()) {
        SCOPED_TRACE(c.name);
        YiDib dib;
        ASSERT_TRUE(YiBmpRead(dibfiles::BmpFile(c.bmp), &dib));
        EXPECT_EQ(dib.width, c.bmp.width);
        EXPECT_EQ(dib.height, c.bmp.height);
        EXPECT_EQ(dib.bitCount, c.bmp.bitCount);
        EXPECT_EQ(dib.colours, c.bmp.rgb);
        ASSERT_EQ(YiDibStride(dib), dibfiles::BmpStride(c.bmp));
        Bytes expected;
        // Each row is copied and padded with zeros to the stride. For example, 9 pixels at 1 bit
        // take 2 bytes, padded to 4.
        for (Bytes row : c.bmp.rows) {
            row.resize(YiDibStride(dib), 0);
            expected.insert(expected.end(), row.begin(), row.end());
        }
        EXPECT_EQ(dib.bits, expected);
        // Used-colour marks are filled only for GIF images.
        EXPECT_TRUE(dib.used.empty());
    }
}

TEST(BmpRead, TopDownRowsTurnBottomUp) {
    // A negative height marks top-down rows. The image gets height 3 with its rows reversed, so
    // the last file row, 3, is stored first, and each row spans a stride of 4 bytes.
    dibfiles::Bmp m{false, 4, -3, 8, 0, std::vector<uint32_t>(256), {{1}, {2}, {3}}};
    YiDib dib;
    ASSERT_TRUE(YiBmpRead(dibfiles::BmpFile(m), &dib));
    EXPECT_EQ(dib.height, 3);
    EXPECT_EQ(dib.bits[0], 3);
    EXPECT_EQ(dib.bits[4], 2);
    EXPECT_EQ(dib.bits[8], 1);
}

TEST(BmpRead, DamagedFilesGiveNoImage) {
    const Bytes good = dibfiles::BmpFile({false, 2, 2, 8, 2, {1, 2}, {{0, 1}, {1, 0}}});
    const Bytes core = dibfiles::BmpFile({true, 2, 2, 4, 0, std::vector<uint32_t>(16), {{}, {}}});
    // Each case changes one 32-bit field. At 26 this sets planes in the low half and bit count in
    // the high half, e.g. 1 | 16 << 16.
    auto patched = [](Bytes b, size_t at, uint32_t value) {
        dibfiles::Patch32(b, at, value);
        return b;
    };
    using dibfiles::kBfOffBits, dibfiles::kBfSize, dibfiles::kHeaderSize;
    const uint32_t size = static_cast<uint32_t>(good.size());
    Bytes notBm = good;
    notBm[1] = 'N';
    Bytes longer = good;
    // The 100 extra bytes mean the size field, not the number of bytes present, is what limits the
    // rows.
    longer.resize(good.size() + 100);
    const struct {
        std::string name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"not BM", notBm},
        {"file size below the headers", patched(good, kBfSize, 5)},
        {"file size past the bytes", patched(good, kBfSize, size + 1)},
        {"rows past the file size", patched(longer, kBfSize, size - 1)},
        {"bit offset past the file", patched(good, kBfOffBits, size + 8)},
        {"bit offset's high byte", patched(good, kBfOffBits, 0x01000000 | (size - 8))},
        {"bit offset inside the header", patched(good, kBfOffBits, 20)},
        {"rows past the end", patched(good, kBfOffBits, size - 4)},
        {"header size 64", patched(good, kHeaderSize, 64)},
        {"width 0", patched(good, 18, 0)},
        {"width huge", patched(good, 18, 0x7FFFFFFF)},
        {"height 0", patched(good, 22, 0)},
        {"height huge", patched(good, 22, 0x80000000)},
        {"two planes", patched(good, 26, 2 | 8 << 16)},
        {"16 bits", patched(good, 26, 1 | 16 << 16)},
        {"compressed", patched(good, 30, 1)},
        {"300 colours",
         dibfiles::BmpFile({false, 2, 2, 8, 300, std::vector<uint32_t>(300), {{}, {}}})},
        {"colour table past the file", patched(good, 46, 256)},
        {"core cut in the colours", Bytes(core.begin(), core.begin() + 40)},
        {"core 32 bits", patched(core, 22, 1 | 32 << 16)},
    };
    // Every refused file leaves the image empty, whatever field failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YiDib dib;
        EXPECT_FALSE(YiBmpRead(c.file, &dib));
        EXPECT_EQ(dib.width, 0);
        EXPECT_TRUE(dib.bits.empty());
        EXPECT_TRUE(dib.colours.empty());
    }
}
} // namespace
