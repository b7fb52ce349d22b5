// Keyboard focus navigation between the children of containers: the tab order (Tab, Shift+Tab,
// Return), groups of like buttons (arrows, Home, End), the first-character search, and the
// table that turns a key with its modifier byte into one of these moves.
//
// The search runs over a child tree that the caller describes through YiNaviTree: the engine
// fills it from the object store (YiNaviObjects), the tests from a fake tree. A node is an
// object ID (0: none). The answer is the node that should get the focus; the caller sets the
// focus on its window and makes it visible.
#pragma once

#include <cstdint>
#include <string_view>

#include "pk.h"

using YiNaviNode = PK_ID;

// What navigation tells apart among the nodes.
enum class YiNaviKind : uint8_t {
    Control,   // any other control: focused itself
    Link,      // a link in a child list: skipped everywhere
    Container, // a group box or another aggregate: its children are searched
    Window,    // a container at which navigation wraps
    Notebook,  // focused itself; Tab on it enters its page
    Notepage,  // a container searched only when it is a tab stop
    PushButton,
    CheckBox,
    RadioButton,
};

// State bits of a node.
enum : uint32_t {
    YINS_TABSTOP = 0x1,   // `.navigable`
    YINS_SENSITIVE = 0x2, // really sensitive
    YINS_SHOWN = 0x4,     // really visible with its peer made
};

// What the caller knows about a node.
struct YiNaviInfo {
    YiNaviKind kind = YiNaviKind::Control;
    uint32_t state = 0; // YINS_ bits
    uint16_t cls = 0;   // class code: "same class" compares it
};

// The child tree. Every function gets `context` first.
struct YiNaviTree {
    void* context;
    int (*count)(void* context, YiNaviNode container);
    YiNaviNode (*child)(void* context, YiNaviNode container, int index);
    YiNaviNode (*parent)(void* context, YiNaviNode node);
    YiNaviInfo (*info)(void* context, YiNaviNode node);
    // YiNaviFirstChar of the node's text (asked of buttons only, in the character search).
    uint8_t (*firstChar)(void* context, YiNaviNode node);
    // The button of a group of like buttons (kind RadioButton or CheckBox) that the container
    // remembers, 0 for none.
    YiNaviNode (*remembered)(void* context, YiNaviNode container, YiNaviKind kind);
};

// Flags of the same-class search.
enum : uint32_t {
    YINF_WRAP = 0x1, // after the last sibling the search goes on from the first
    YINF_ANY = 0x2,  // siblings that are not tab stops count too
};

// The next / previous tab stop from `node`; in a window, with `wrap`, its first / last tab stop.
YiNaviNode YiNaviNext(const YiNaviTree& tree, YiNaviNode node, bool wrap);
YiNaviNode YiNaviPrev(const YiNaviTree& tree, YiNaviNode node, bool wrap);

// Kinds of YiNaviGroupEdge.
enum : int {
    YINE_FOCUSABLE = 1, // a container's first tab stop (else its first focusable child); a
                        // control itself when it is really sensitive
    YINE_FIRSTTAB,      // the first / last tab stop among the node's siblings
    YINE_LASTTAB,
    YINE_FIRSTCLASS, // the first / last sibling of the node's class
    YINE_LASTCLASS,
};
YiNaviNode YiNaviGroupEdge(const YiNaviTree& tree, YiNaviNode node, int kind);

// The next / previous sibling of the same class (push buttons, check boxes and radio buttons
// only); with a character, one whose first character is that character, either case.
YiNaviNode YiNaviSameClassNext(const YiNaviTree& tree, YiNaviNode node, int ch, uint32_t flags);
YiNaviNode YiNaviSameClassPrev(const YiNaviTree& tree, YiNaviNode node, int ch, uint32_t flags);

// The character typing selects a control by: the first character of its text, lower-cased;
// a '&' before it marks the mnemonic and is passed over ("&&" stands for '&'). 0 for none.
uint8_t YiNaviFirstChar(std::string_view text);

// The key table.
enum class YiNaviMove : uint8_t {
    None,          // not a navigation key: the control handles it
    Next,          // YiNaviNext
    Prev,          // YiNaviPrev
    Edge,          // YiNaviGroupEdge of `edge`
    SameClassNext, // YiNaviSameClassNext of `ch`
    SameClassPrev,
    ToParent, // the parent window gets the key
    Swallow,  // the key is dropped
};
struct YiNaviStep {
    YiNaviMove move = YiNaviMove::None;
    int edge = 0;
    int ch = 0;
    bool wrap = false;
};

// Bits of the modifier byte (the keys seam's YiAccelModifiers).
enum : uint8_t {
    YIKM_ALT = 0x01,
    YIKM_CONTROL = 0x02,
    YIKM_SHIFT = 0x04,   // the Shift key is down
    YIKM_MENU = 0x08,    // the look-up comes from a menu mnemonic
    YIKM_SHIFTED = 0x10, // shifted: Shift, or Caps Lock with Shift Lock
};

// A key-down of virtual key `key` with the modifier byte; a typed character.
YiNaviStep YiNaviKeyDown(uint32_t key, uint8_t modifiers);
YiNaviStep YiNaviChar(uint32_t ch, uint8_t modifiers);
// Carries out a step from the focused node: the node to focus, 0 for none (also for the
// steps that are no search).
YiNaviNode YiNaviTake(const YiNaviTree& tree, YiNaviNode focus, const YiNaviStep& step);

// The tree of the object store, and the window a step from a focused object leads to (0: none).
const YiNaviTree& YiNaviObjects();
uintptr_t YiNaviTarget(PK_ID focus, const YiNaviStep& step);
