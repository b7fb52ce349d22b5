// Notebooks and note pages in scripts and binary files: their lines after `aggreg`'s and
// `groupbox`'s, read back as the same text, binary images carried unchanged (the pages'
// titles, texts and pictures counted), and images with values no set stores refused.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/core/enums.h"
#include "object/windows/notebook.h"

namespace book_print {

// One notebook sets every tab attribute and holds three kinds of page: P1 has its own title, text
// and picture, P2 is titled by a tile, and P3 is made from a model that sets its tab type and
// picture. A second notebook sets nothing, so both set and unset attributes are printed.
constexpr const char* kBooks =
    "dialog D\n"
    "tile Dots 16, 2, \"#.#.\", \".#.#\";\n"
    "text Help \"Help\";\n"
    "model notepage Minor { .tabtype tab_minor; .picture Dots; }\n"
    "window W {\n"
    "  notebook NB { .direction 2; .alignment -1; .tabalignment 0; .backpage bp_topleft;\n"
    "    .binding bind_spiral; .tabshape shape_square; .majortabwidth 12;\n"
    "    .majortabheight 3; .minortabwidth 4; .minortabheight 5; .multiline true;\n"
    "    .picwidth 16; .picheight 15;\n"
    "    notepage P1 { .title \"One\"; .text Help; .picture Dots; }\n"
    "    notepage P2 { .title Dots; }\n"
    "    Minor P3 { .title \"Three\"; .active true; }\n"
    "  }\n"
    "  notebook Plain { }\n"
    "}\n";

class BookPrintTest : public BileFileTest {};

TEST_F(BookPrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    // Each line only has to occur somewhere in the print. P2's tile title prints as `.picture
    // Dots`, and P3 prints only its own title and active, not the lines it takes from the model
    // Minor.
    ExpectPrintsAndTravels(
        kBooks, {"  child notebook NB\n  {\n    .direction 2;\n    .alignment -1;\n"
                 "    .tabalignment 0;\n    .backpage bp_topleft;\n    .binding bind_spiral;\n"
                 "    .tabshape shape_square;\n    .majortabwidth 12;\n    .majortabheight 3;\n"
                 "    .minortabwidth 4;\n    .minortabheight 5;\n    .multiline true;\n"
                 "    .picwidth 16;\n    .picheight 15;\n",
                 "    child notepage P1\n    {\n      .active false;\n      .title \"One\";\n      "
                 ".text Help;\n"
                 "      .picture Dots;\n    }\n",
                 "    child notepage P2\n    {\n      .picture Dots;\n    }\n",
                 "    child Minor P3\n    {\n      .active true;\n      .title \"Three\";\n"
                 "    }\n",
                 "  child notebook Plain\n  {\n  }\n"});
}

TEST_F(BookPrintTest, AForcedPrintWritesTheTabLinesAfterTheParents) {
    PK_ID d = Parse(kBooks);
    ASSERT_NE(d, 0u) << ErrWin();
    // The forced print lists every attribute, those of the parent classes first; the notebook's
    // own 13 must close the list, in this order.
    std::vector<std::string> book = ForcedNames(Find(d, "W.Plain"));
    ASSERT_GE(book.size(), 13u);
    EXPECT_EQ(
        std::vector<std::string>(book.end() - 13, book.end()),
        (std::vector<std::string>{"direction", "alignment", "tabalignment", "backpage", "binding",
                                  "tabshape", "majortabwidth", "majortabheight", "minortabwidth",
                                  "minortabheight", "multiline", "picwidth", "picheight"}));
    // A page's own four attributes come last, with tabtype after the three set on P1.
    std::vector<std::string> page = ForcedNames(Find(d, "W.NB.P1"));
    ASSERT_GE(page.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(page.end() - 4, page.end()),
              (std::vector<std::string>{"title", "text", "picture", "tabtype"}));
    Drop(d);
}

// The offset in the image of a field of a class's own part.
size_t fieldAt(const YClassRecord& cls, const char* name) {
    // The lookup is limited to the class's own part, so a field with the same name in a parent
    // class of the chain cannot match first.
    return fieldInImage(&cls, name, &cls);
}

TEST_F(BookPrintTest, DamagedNotebookImagesAreRefused) {
    PK_ID dialog = Parse(kBooks);
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID nb = Find(dialog, "W.NB"), page = Find(dialog, "W.NB.P1");
    // The ids are taken before the dialog is dropped, and imageOfObject finds the images by the id
    // each one carries in the file.
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t book = imageOfObject(bytes, nb), leaf = imageOfObject(bytes, page);
    ASSERT_NE(book, std::string::npos);
    ASSERT_NE(leaf, std::string::npos);
    const YClassRecord& nbc = YNotebookClassRec;
    const YClassRecord& npc = YNotepageClassRec;
    // Each case writes one byte. A byte at a field's offset sets the low byte of a little-endian
    // value, and a byte at offset + 1 sets the second byte: 0x80 there lifts picwidth above 32767,
    // and 0x40 sets bit 14 of the notebook flags. binding gets a value of the backpage
    // enumeration. title gets the low byte of the page's own id.
    ExpectEachRefused(
        bytes,
        {
            {"a direction of 3", book + fieldAt(nbc, "direction"), 3},
            {"an alignment of 2", book + fieldAt(nbc, "alignment"), 2},
            {"a back page beyond its enumeration", book + fieldAt(nbc, "backpage"),
             YEN_bp_topleft + 1},
            {"a binding of another enumeration", book + fieldAt(nbc, "binding"), YEN_bp_topleft},
            {"a tab shape beyond its enumeration", book + fieldAt(nbc, "tabshape"),
             YEN_shape_chamfered + 1},
            {"a picture width above 32767", book + fieldAt(nbc, "picwidth") + 1, 0x80},
            {"a notebook flag nobody knows", book + fieldAt(nbc, "flags") + 1, 0x40},
            {"a tab type beyond its enumeration", leaf + fieldAt(npc, "tabtype"),
             YEN_tab_minor + 1},
            {"a tab type of 0", leaf + fieldAt(npc, "tabtype"), 0},
            {"a page flag nobody knows", leaf + fieldAt(npc, "flags"), 0x10},
            {"a title that is the page itself", leaf + fieldAt(npc, "title"),
             static_cast<uint8_t>(page)},
        });
}

// With PK_WRITE_FUZZ_SEEDS set, the file of the dialog and its dump are written as seeds of
// the binary load fuzz target (fuzz/corpus/bileload).
TEST_F(BookPrintTest, EveryDamagedByteOfANotebookLeavesNothing) {
    // A smaller dialog than kBooks is used here, because every byte of its file costs two loads:
    // one with the byte damaged and one with the file cut at it.
    EveryDamageLeavesNothing(DumpScript("dialog D\ntile Dots 8, 1, \"#.#.#.#.\";\n"
                                        "window W { notebook N { .tabshape shape_square;\n"
                                        "  notepage P { .title \"P\"; .picture Dots; } } }\n"));
    // Seeds are written only on request; the path climbs from the data directory to the fuzz
    // corpus.
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        PK_ID dialog = Parse(kBooks);
        ASSERT_NE(dialog, 0u) << ErrWin();
        // Kind 1 writes a file of one dialog and kind 3 writes a dump; each temporary stream is
        // written and closed within its statement.
        std::ofstream(corpus + "notebooks.bin", std::ios::binary) << Dump(dialog, 1);
        std::ofstream(corpus + "notebooks_dump.bin", std::ios::binary) << Dump(dialog, 3);
        Drop(dialog);
    }
}

} // namespace book_print
