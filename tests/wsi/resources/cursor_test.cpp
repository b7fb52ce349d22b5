// Cursors without the window system: the stock cursors, and the planes of a system-sized
// cursor made from a bitmap cursor entry, which must hold all its rows.
#include <cstring>
#include <vector>

#include "engine_test.h"
#include "object/resources/cursor.h"
#include "wsi/resources/icursor.h"

namespace {
class CursorTest : public EngineTest {};

// The bytes of a bitmap cursor entry (key 0) with both planes; `size` overrides the size.
std::vector<uint8_t> BitmapEntry(uint8_t width, uint8_t height, const std::vector<uint8_t>& first,
                                 const std::vector<uint8_t>& second, unsigned size = 0) {
    // The header is zero-filled up to YCURSOR_OFF_PLANES. The hot spot is fixed at 3, 4, and the
    // first plane and then the second are appended as given.
    std::vector<uint8_t> bytes(YCURSOR_OFF_PLANES, 0);
    bytes[YCURSOR_OFF_KIND] = YCURSOR_BITMAP;
    bytes[YCURSOR_OFF_HOTX] = 3;
    bytes[YCURSOR_OFF_HOTY] = 4;
    bytes[YCURSOR_OFF_WIDTH] = width;
    bytes[YCURSOR_OFF_HEIGHT] = height;
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    // The first two bytes hold the entry's size in host byte order. A nonzero `size` lets a case
    // claim fewer bytes than are present; sizes above 65535 are truncated by the cast.
    const auto field = static_cast<uint16_t>(size ? size : bytes.size());
    std::memcpy(bytes.data(), &field, sizeof field);
    return bytes;
}

// The pointer stays valid only while the vector is alive and is not resized.
const YVaresrcEntry* AsEntry(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const YVaresrcEntry*>(bytes.data());
}

// Stock names are matched exactly: unlike colour names, lower case or a trailing blank gives 0.
TEST_F(CursorTest, StockCursorsByExactName) {
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {
        {"ARROW", 32512},  {"IBEAM", 32513},       {"WAIT", 32514},
        {"CROSS", 32515},  {"UPARROW", 32516},     {"SIZE", 32640},
        {"ICON", 32641},   {"SIZENWSE", 32642},    {"SIZENESW", 32643},
        {"SIZEWE", 32644}, {"SIZENS", 32645},      {"SIZEALL", 32646},
        {"NO", 32648},     {"APPSTARTING", 32650}, {"HELP", 32651},
        {"arrow", 0},      {"ARROW ", 0},          {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(YiCursorStockOf(c.name), c.id) << c.name;
}

// The first plane becomes the XOR plane unchanged. The second plane is inverted into the AND
// plane: 0xF0 0x0F becomes 0x0F 0xF0, and 0xFF 0x00 becomes 0x00 0xFF. Everything outside the
// bitmap is AND 0xFF, XOR 0, which leaves the screen unchanged.
TEST_F(CursorTest, SmallBitmapIsTransparentAroundIt) {
    // 16 x 2 into a 32 x 4 system cursor: rows of 2 bytes into rows of 4.
    const std::vector<uint8_t> first = {0x12, 0x34, 0x56, 0x78};
    const std::vector<uint8_t> second = {0xF0, 0x0F, 0xFF, 0x00};
    const auto bytes = BitmapEntry(16, 2, first, second);
    YiCursorImage image;
    ASSERT_TRUE(YiCursorPlanes(AsEntry(bytes), 32, 4, &image));
    EXPECT_EQ(image.hotX, 3);
    EXPECT_EQ(image.hotY, 4);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 4);
    // 32 pixels wide is 4 bytes a row, times 4 rows, for 16 bytes a plane.
    const std::vector<uint8_t> xorPlane = {0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0,
                                           0,    0,    0, 0, 0,    0,    0, 0};
    const std::vector<uint8_t> andPlane = {0x0F, 0xF0, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(image.xorPlane, xorPlane);
    EXPECT_EQ(image.andPlane, andPlane);
}

// Source rows are 1–4, 5–8 and 9–12. Keeping 2 bytes of each of the first 2 rows gives 1, 2, 5, 6,
// and the all-zero second plane inverts to all 0xFF.
TEST_F(CursorTest, LargeBitmapIsCutToSystemSize) {
    // 32 x 3 (rows of 4 bytes) into a 16 x 2 system cursor.
    std::vector<uint8_t> first(12), second(12, 0);
    for (unsigned k = 0; k < first.size(); ++k) first[k] = static_cast<uint8_t>(k + 1);
    const auto bytes = BitmapEntry(32, 3, first, second);
    YiCursorImage image;
    ASSERT_TRUE(YiCursorPlanes(AsEntry(bytes), 16, 2, &image));
    EXPECT_EQ(image.xorPlane, (std::vector<uint8_t>{1, 2, 5, 6}));
    EXPECT_EQ(image.andPlane, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// The whole entry is accepted first, so each refusal below comes only from the bytes removed. With
// 255 x 255, each row takes 32 bytes, and 255 rows need 8160 bytes a plane against the 64 present.
TEST_F(CursorTest, EntryWithoutAllItsRowsIsRefused) {
    const std::vector<uint8_t> plane(2 * 16, 0xAA); // 16 x 16: 32 bytes a plane
    const auto whole = BitmapEntry(16, 16, plane, plane);
    YiCursorImage image;
    ASSERT_TRUE(YiCursorPlanes(AsEntry(whole), 32, 32, &image));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A short second plane is padded with a shorter vector, so the total falls exactly one byte
    // short of 2 × 32.
    const Case cases[] = {
        {"one byte short", BitmapEntry(16, 16, plane, std::vector<uint8_t>(plane.size() - 1))},
        {"second plane missing", BitmapEntry(16, 16, plane, {})},
        {"no planes", BitmapEntry(16, 16, {}, {})},
        {"rows claimed beyond the bytes", BitmapEntry(255, 255, plane, plane)},
        {"header only", BitmapEntry(16, 16, {}, {}, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal must push exactly one YE_BadValue record from the cursor module, and
        // YiCursorDescribe must give None for the same bytes.
        YErrorStackClear();
        EXPECT_FALSE(YiCursorPlanes(AsEntry(c.bytes), 32, 32, &image));
        const YErrorRecord* records = nullptr;
        ASSERT_EQ(YErrorStackCount(&records), 1);
        EXPECT_EQ(records[0].code, YErrorCode(YE_BadValue, YSEV_E));
        EXPECT_STREQ(records[0].module, "wsi/icursor");
        EXPECT_EQ(YiCursorDescribe(AsEntry(c.bytes), 32, 32).kind, YiCursorKind::None);
    }
    // A system cursor size out of reason.
    EXPECT_FALSE(YiCursorPlanes(AsEntry(whole), 0, 32, &image));
    // Like the zero width before it, a height of 100000 is refused even for a sound entry; the
    // records both push are cleared afterwards.
    EXPECT_FALSE(YiCursorPlanes(AsEntry(whole), 32, 100000, &image));
    YErrorStackClear();
}

// A bitmap entry is expanded to the system size: 32 x 32 is 4 bytes × 32 rows, or 128 AND bytes. A
// named entry becomes Stock only for an exact stock name; any other name, including "wait", stays
// a Resource and keeps its name.
TEST_F(CursorTest, RecordByKind) {
    const std::vector<uint8_t> plane(2, 0);
    const auto bitmap = BitmapEntry(8, 1, plane, plane);
    YiCursorRecord record = YiCursorDescribe(AsEntry(bitmap), 32, 32);
    EXPECT_EQ(record.kind, YiCursorKind::Bitmap);
    EXPECT_EQ(record.image.andPlane.size(), 4u * 32);

    for (const char* name : {"WAIT", "MYCURSOR", "wait"}) {
        SCOPED_TRACE(name);
        // A named entry is the header up to YCURSOR_OFF_NAME, then the name with its NUL, with the
        // total size written into the first two bytes.
        std::vector<uint8_t> bytes(YCURSOR_OFF_NAME, 0);
        bytes[YCURSOR_OFF_KIND] = YCURSOR_NAMED;
        bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
        const auto size = static_cast<uint16_t>(bytes.size());
        std::memcpy(bytes.data(), &size, sizeof size);
        record = YiCursorDescribe(AsEntry(bytes), 32, 32);
        if (std::strcmp(name, "WAIT") == 0) {
            EXPECT_EQ(record.kind, YiCursorKind::Stock);
            EXPECT_EQ(record.stock, 32514);
        } else {
            EXPECT_EQ(record.kind, YiCursorKind::Resource);
            EXPECT_STREQ(record.name, name);
        }
    }
    // A null entry gives None; whatever it pushed is cleared.
    EXPECT_EQ(YiCursorDescribe(nullptr, 32, 32).kind, YiCursorKind::None);
    YErrorStackClear();
}
} // namespace
