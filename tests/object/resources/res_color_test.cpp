// Colour and font resources: the entries their setters store, byte by byte, and their
// attributes on the current variant with the errors and the rebuild notices.
#include <cstring>
#include <string>

#include "../res_fixture.h"

namespace {
// Fixture for the colour and font tests. Its helpers read entries straight from the resource's
// entry list rather than through the attribute getters, so the tests see what a setter really
// stored.
class ColorTest : public ResTest {
  protected:
    // The entry of a key as bytes (without the header), "" when there is none.
    static std::string bytes(PK_ID id, unsigned key) {
        // YVARIANT_NONE as the second key makes the lookup try only `key`, with no fall back to
        // another entry.
        const YVaresrcEntry* e = YVaresrcFindEntry(id, key, YVARIANT_NONE);
        if (!e) return "";
        // The first YENTRY_HEADER bytes are skipped, and the length is the entry size less the
        // header, so an 18-byte entry yields 14 bytes.
        return std::string(reinterpret_cast<const char*>(YEntryData(e)) + YENTRY_HEADER,
                           YEntrySize(e) - YENTRY_HEADER);
    }
    // Decodes the entry of a key through YColorEntryRead. A missing entry or a failed read fails
    // the test, but the descriptor is still returned.
    static YColorDesc stored(PK_ID id, unsigned key) {
        YColorDesc desc;
        const YVaresrcEntry* e = YVaresrcFindEntry(id, key, YVARIANT_NONE);
        EXPECT_TRUE(e && YColorEntryRead(e, &desc));
        return desc;
    }
};

// Builds a descriptor that marks a spec given by name, with no components, grey or alpha flags.
YColorDesc named(const char* name) {
    YColorDesc d;
    d.flags = YCOLOR_SPEC;
    d.kind = YCOLOR_NAME;
    d.name = name;
    return d;
}

TEST_F(ColorTest, SetterStoresTheEntryLayout) {
    YColorDesc red = named("red");
    YColorDesc rgb;
    rgb.flags = YCOLOR_SPEC | YCOLOR_GREY | YCOLOR_ALPHA;
    rgb.kind = YCOLOR_RGB;
    rgb.component[0] = 1, rgb.component[1] = 2, rgb.component[2] = 3;
    rgb.grey = 0x80;
    rgb.alpha = 0x1 | 0x2 << 6; // dimmed on, reversed off
    YColorDesc white;
    white.flags = YCOLOR_BW | YCOLOR_WHITE;
    struct Case {
        const char* what;
        YColorDesc desc;
        // This is the whole entry size with the header, so each case is its data length plus 4;
        // for the named case, 14 + 4 = 18.
        unsigned size;
        std::string data; // bytes after the header
    } cases[] = {
        {"named", red, 18, std::string("\x08\0\0\0\0\x01\0\0\0\0red\0", 14)},
        {"rgb", rgb, 17, std::string("\x0d\0\0\0\x80\x02\x81\0\0\0\x01\x02\x03", 13)},
        {"white", white, 14, std::string("\x12\0\0\0\0\0\0\0\0\0", 10)},
    };
    PK_ID c = res(&YColorClassRec);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every case writes key 2, so each one replaces the entry of the case before it, and the
        // white entry is what remains after the loop.
        ASSERT_EQ(YColorSetVariant(c, nullptr, 2, &k.desc), 1);
        const YVaresrcEntry* e = YVaresrcFindEntry(c, 2, YVARIANT_NONE);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(YEntrySize(e), k.size);
        EXPECT_EQ(bytes(c, 2), k.data);
    }
    // Reads back the white case, the last one the loop stored.
    YColorDesc back = stored(c, 2);
    EXPECT_EQ(back.flags, unsigned{YCOLOR_BW | YCOLOR_WHITE});
    // Storing rgb again over the white entry and decoding it must give back the kind, the third
    // component and the alpha byte unchanged.
    ASSERT_EQ(YColorSetVariant(c, nullptr, 2, &rgb), 1);
    back = stored(c, 2);
    EXPECT_EQ(back.kind, YCOLOR_RGB);
    EXPECT_EQ(back.component[2], 3);
    EXPECT_EQ(back.alpha, 0x81u);
    ASSERT_EQ(YColorSetVariant(c, nullptr, 2, nullptr), 1) << "null removes the variant";
    EXPECT_EQ(YVaresrcFindEntry(c, 2, YVARIANT_NONE), nullptr);
}

TEST_F(ColorTest, SetterRefusesWhatCannotBeStored) {
    PK_ID c = res(&YColorClassRec);
    // One name is at the limit and one is a character past it; only the first may be stored.
    std::string longest(YCOLOR_NAME_MAX, 'x'), tooLong(YCOLOR_NAME_MAX + 1, 'x');
    YColorDesc fits = named(longest.c_str()), over = named(tooLong.c_str()), badKind = named("x");
    badKind.kind = 7;
    ASSERT_EQ(YColorSetVariant(c, nullptr, 0, &fits), 1);
    // The "red" entry was 18 bytes, which is 15 plus three characters, so a name of
    // YCOLOR_NAME_MAX characters gives 15 + YCOLOR_NAME_MAX.
    EXPECT_EQ(YEntrySize(YVaresrcFindEntry(c, 0, 0)), 15 + YCOLOR_NAME_MAX);
    EXPECT_EQ(YColorSetVariant(c, nullptr, 0, &over), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    // A kind of 7 is refused with the same error as an over-long name.
    EXPECT_EQ(YColorSetVariant(c, nullptr, 0, &badKind), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    EXPECT_EQ(stored(c, 0).name, longest) << "the stored variant is kept";
}

TEST_F(ColorTest, AttributesReadAndWriteTheCurrentVariant) {
    PK_ID c = res(&YColorClassRec);
    YColorDesc base = named("navy");
    ASSERT_EQ(YColorSetVariant(c, nullptr, 0, &base), 1);
    // From here the current colour key is 4. Reads fall back to the key-0 entry until a key-4
    // entry exists, and writes go to key 4.
    YVariantSetKey(YVK_COLOR, 4);
    EXPECT_STREQ(get(c, YA_name).v.s, "navy") << "no key-4 entry: the default";

    struct Case {
        PK_Attribute attr;
        YValue index;
        YValue value;
    } const cases[] = {
        {YA_grey, YValue{}, Int(200)},
        {YA_alpha, Enum(YEN_alpha_blinking), Enum(YEN_alpha_on)},
        {YA_alpha, Enum(YEN_alpha_reversed), Enum(YEN_alpha_off)},
        {YA_bw, YValue{}, Enum(YEN_color_white)},
        {YA_name, YValue{}, Str("teal")},
    };
    // Each case sets one attribute at its index and reads it back with the same index. Strings are
    // compared by text, and the others by their integer field.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attr);
        ASSERT_EQ(set(c, k.attr, k.value, k.index), 1) << topIndex();
        int ok = 0;
        YValue back = get(c, k.attr, k.index, &ok);
        ASSERT_EQ(ok, 1) << topIndex();
        EXPECT_EQ(back.type, k.value.type);
        if (k.value.type == DT_string)
            EXPECT_STREQ(back.v.s, k.value.v.s);
        else
            EXPECT_EQ(back.v.i, k.value.v.i);
    }
    // Dimmed was never set on the key-4 entry, so it reads as the default.
    EXPECT_EQ(get(c, YA_alpha, Enum(YEN_alpha_dimmed)).v.u, unsigned{YEN_alpha_default});
    YColorDesc four = stored(c, 4);
    EXPECT_EQ(four.flags, 0x1Fu) << "all set on the key-4 entry";
    EXPECT_EQ(four.alpha, 0x1u << 2 | 0x2u << 6);
    EXPECT_STREQ(stored(c, 0).name, "navy") << "the default stays";

    // A text gives its current-language string.
    PK_ID text = res(&YTextClassRec, "olive");
    // The text resource is passed as a DT_text id, and the getter then returns its string, not the
    // id.
    ASSERT_EQ(set(c, YA_name, YValueId(text, DT_text)), 1);
    EXPECT_STREQ(get(c, YA_name).v.s, "olive");
    // A colour names YA_color as the attribute its parent holds it under, and YA_ColorVec as the
    // parent's vector attribute.
    EXPECT_EQ(get(c, YA_parentattr).v.u, unsigned{YA_color});
    EXPECT_EQ(YObjectQuery(c, YA_ParentVecAttr, 0), YA_ColorVec);
}

// The rebuild counter goes like this: red alone leaves it at 0, blue makes it 1, grey makes it 2,
// the name makes it 3, and the later hls component leaves it at 3.
TEST_F(ColorTest, ComponentsRebuildTheColourWhenComplete) {
    PK_ID c = res(&YColorClassRec);
    ASSERT_EQ(set(c, YA_rgb, Int(10), Enum(YEN_color_red)), 1);
    EXPECT_EQ(rebuilds(c), 0) << "one component does not rebuild";
    ASSERT_EQ(set(c, YA_rgb, Int(30), Enum(YEN_color_blue)), 1);
    EXPECT_EQ(rebuilds(c), 1);
    EXPECT_EQ(get(c, YA_rgb, Enum(YEN_color_red)).v.i, 10);
    // Green was never set and reads 0.
    EXPECT_EQ(get(c, YA_rgb, Enum(YEN_color_green)).v.i, 0);
    EXPECT_EQ(get(c, YA_rgb, Enum(YEN_color_blue)).v.i, 30);
    ASSERT_EQ(set(c, YA_grey, Int(5)), 1);
    EXPECT_EQ(rebuilds(c), 2);

    // After a name the components start at 0, not at the name's bytes.
    ASSERT_EQ(set(c, YA_name, Str("white")), 1);
    ASSERT_EQ(set(c, YA_hls, Int(7), Enum(YEN_color_light)), 1);
    // Hue and sat were never set after the name and read 0.
    EXPECT_EQ(get(c, YA_hls, Enum(YEN_color_hue)).v.i, 0);
    EXPECT_EQ(get(c, YA_hls, Enum(YEN_color_light)).v.i, 7);
    EXPECT_EQ(get(c, YA_hls, Enum(YEN_color_sat)).v.i, 0);
    EXPECT_EQ(rebuilds(c), 3) << "the name, then not the second hls component";
}

TEST_F(ColorTest, ErrorsLeaveTheColourAlone) {
    PK_ID c = res(&YColorClassRec);
    YColorDesc base = named("red");
    ASSERT_EQ(YColorSetVariant(c, nullptr, 0, &base), 1);
    std::string tooLong(YCOLOR_NAME_MAX + 1, 'n');
    // Each row gives a label, the attribute, the index, the value and the expected error, in that
    // order. The whole table goes to ExpectRefused.
    const Refused refused[] = {
        {"red too big", YA_rgb, Enum(YEN_color_red), Int(300), YE_BadValue},
        {"red negative", YA_rgb, Enum(YEN_color_red), Int(-1), YE_BadValue},
        {"integer index", YA_rgb, Int(1), Int(3), YE_IndexType},
        {"hls index on rgb", YA_rgb, Enum(YEN_color_hue), Int(3), YE_IndexRange},
        {"string component", YA_hls, Enum(YEN_color_sat), Str("3"), YE_TypeClash},
        {"grey with index", YA_grey, Int(1), Int(3), YE_IndexType},
        {"grey too big", YA_grey, YValue{}, Int(256), YE_BadValue},
        {"alpha value", YA_alpha, Enum(YEN_alpha_dimmed), Enum(YEN_color_white), YE_BadValue},
        {"alpha index", YA_alpha, Enum(YEN_alpha_on), Enum(YEN_alpha_on), YE_IndexRange},
        {"bw integer", YA_bw, YValue{}, Int(1), YE_TypeClash},
        {"name integer", YA_name, YValue{}, Int(1), YE_TypeClash},
        {"name too long", YA_name, YValue{}, Str(tooLong.c_str()), YE_BadValue},
        {"name no text", YA_name, YValue{}, YValueId(c, DT_text), YE_NotClassText},
    };
    ExpectRefused(c, refused);
    // After every refusal the stored name is still "red" and no rebuild was counted.
    EXPECT_STREQ(stored(c, 0).name, "red");
    EXPECT_EQ(rebuilds(c), 0);

    // Values the variant does not hold.
    const PK_Attribute absent[] = {YA_grey, YA_bw};
    // A named colour holds neither grey nor bw, so each get must clear `ok` and push
    // YE_ValueUnavail.
    for (PK_Attribute attr : absent) {
        int ok = 1;
        get(c, attr, YValue{}, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail});
    }
    int ok = 1;
    get(c, YA_rgb, Enum(YEN_color_red), &ok);
    EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail}) << "a named colour has no components";
    get(res(&YColorClassRec), YA_name, YValue{}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail}) << "no entry at all";
}

TEST_F(ColorTest, FailedStoreIsCannotAssign) {
    PK_ID c = res(&YColorClassRec);
    // The first lambda is the store tried under failing allocations. The second holds the state
    // expected when that store is refused: no key-0 entry, and YE_CannotAssign on top.
    EveryAllocationFails([&] { return set(c, YA_grey, Int(9)) == 1; },
                         [&] {
                             EXPECT_EQ(YVaresrcFindEntry(c, 0, 0), nullptr);
                             EXPECT_EQ(topIndex(), unsigned{YE_CannotAssign});
                         });
    // Once the helper returns, the store has gone through and grey reads 9.
    EXPECT_EQ(get(c, YA_grey).v.i, 9);
}

// --- fonts -----------------------------------------------------------------------------

TEST_F(ColorTest, FontSetterStoresTheEntryLayout) {
    PK_ID f = res(&YFontClassRec);
    YFontDesc d;
    d.name = "Sans";
    d.kind = YFONT_SIZED;
    d.size = 12;
    d.style = YFONT_BOLD | YFONT_ITALIC;
    d.widthOffset = 3;
    d.flags = 0x2;
    // Stores the font under key 1.
    ASSERT_EQ(YFontSetVariant(f, nullptr, 1, &d), 1);
    const YVaresrcEntry* e = YVaresrcFindEntry(f, 1, YVARIANT_NONE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(YEntrySize(e), 20u) << "16 + a 4-character name";
    EXPECT_EQ(bytes(f, 1), std::string("\x64\x64\x03\x00\x02\x0c\x09\x02\0\0\0Sans\0", 16));
    YFontDesc back;
    // Decoding the stored entry gives back the name and both style bits.
    ASSERT_TRUE(YFontEntryRead(e, &back));
    EXPECT_STREQ(back.name, "Sans");
    EXPECT_EQ(back.style, YFONT_BOLD | YFONT_ITALIC);

    // A name one past YFONT_NAME_MAX is refused with YE_BadValue, and then a kind of 9 is refused
    // too. The size check shows the 20-byte "Sans" entry survived both.
    std::string tooLong(YFONT_NAME_MAX + 1, 'f');
    d.name = tooLong.c_str();
    EXPECT_EQ(YFontSetVariant(f, nullptr, 1, &d), 0);
    EXPECT_EQ(topIndex(), unsigned{YE_BadValue});
    d.name = "Serif";
    d.kind = 9;
    EXPECT_EQ(YFontSetVariant(f, nullptr, 1, &d), 0);
    EXPECT_EQ(YEntrySize(YVaresrcFindEntry(f, 1, YVARIANT_NONE)), 20u) << "unchanged";
}

TEST_F(ColorTest, FontAttributes) {
    PK_ID f = res(&YFontClassRec);
    // The current font key is 2, so setting the name creates a key-2 entry.
    YVariantSetKey(YVK_FONT, 2);
    ASSERT_EQ(set(f, YA_name, Str("Mono")), 1);
    YFontDesc d;
    ASSERT_TRUE(YFontEntryRead(YVaresrcFindEntry(f, 2, YVARIANT_NONE), &d));
    EXPECT_EQ(d.kind, YFONT_FACE) << "a name alone";
    // A face-only font reads its style as the default.
    EXPECT_EQ(get(f, YA_style).v.u, unsigned{YEN_face_default});
    struct Case {
        PK_Attribute attr;
        YValue index;
        YValue value;
    } const cases[] = {
        {YA_size, YValue{}, Int(14)},
        {YA_style, YValue{}, Enum(YEN_face_oblique)},
        {YA_width, Enum(YEN_scale_factor), Int(150)},
        {YA_height, Enum(YEN_scale_offset), Int(255)},
        {YA_name, YValue{}, Str("Courier")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attr);
        ASSERT_EQ(set(f, k.attr, k.value, k.index), 1) << topIndex();
        YValue back = get(f, k.attr, k.index);
        if (k.value.type == DT_string)
            EXPECT_STREQ(back.v.s, k.value.v.s);
        else
            EXPECT_EQ(back.v.i, k.value.v.i);
    }
    ASSERT_TRUE(YFontEntryRead(YVaresrcFindEntry(f, 2, YVARIANT_NONE), &d));
    EXPECT_EQ(d.kind, YFONT_SIZED) << "a size or style was set";
    EXPECT_EQ(d.widthFactor, 150);
    EXPECT_EQ(d.heightFactor, 100) << "untouched";
    // There are six rebuilds: one for the first name and one for each of the five cases.
    EXPECT_EQ(rebuilds(f), 6);
    EXPECT_EQ(get(f, YA_parentattr).v.u, unsigned{YA_font});

    // Size 256 is refused while 14 passed, and a colour enum is no style. Width without an index
    // is an index type error, and height indexed by a face enum is out of range.
    const Case errors[] = {
        {YA_size, YValue{}, Int(256)},
        {YA_style, YValue{}, Enum(YEN_color_red)},
        {YA_width, YValue{}, Int(1)},
        {YA_height, Enum(YEN_face_bold), Int(1)},
    };
    const YErrorIndex expected[] = {YE_BadValue, YE_BadValue, YE_IndexType, YE_IndexRange};
    for (size_t k = 0; k < std::size(errors); ++k) {
        EXPECT_EQ(set(f, errors[k].attr, errors[k].value, errors[k].index), 0);
        EXPECT_EQ(topIndex(), unsigned{expected[k]});
    }
    int ok = 1;
    get(res(&YFontClassRec), YA_size, YValue{}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(topIndex(), unsigned{YE_ValueUnavail});
}
} // namespace
