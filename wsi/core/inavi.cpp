// Focus navigation over a child tree (see inavi.h). Like buttons side by side in a container
// (a run of radio buttons, a run of check boxes; links between them do not end the run) form
// a group: Tab enters a group at the button the container remembers, or at its first tab
// stop, and leaves it as a whole; the arrows move inside it.
#include "wsi/core/inavi.h"

#include "wsi/core/ikeyboard.h"

namespace {
// Containers nest no deeper than this: a walk up or down stops there.
constexpr int kInaviMaxDepth = 64;

struct Tree {
    const YiNaviTree& t;
    int count(YiNaviNode c) const { return c ? t.count(t.context, c) : 0; }
    YiNaviNode child(YiNaviNode c, int i) const { return t.child(t.context, c, i); }
    YiNaviNode parent(YiNaviNode n) const { return t.parent(t.context, n); }
    YiNaviInfo info(YiNaviNode n) const { return t.info(t.context, n); }
    YiNaviKind kind(YiNaviNode n) const { return info(n).kind; }
    int indexOf(YiNaviNode c, YiNaviNode n) const {
        const int total = count(c);
        for (int i = 0; i < total; ++i)
            if (child(c, i) == n) return i;
        return -1;
    }
};

bool isGroupKind(YiNaviKind k) {
    return k == YiNaviKind::RadioButton || k == YiNaviKind::CheckBox;
}

bool isButton(YiNaviKind k) {
    return isGroupKind(k) || k == YiNaviKind::PushButton;
}

// Containers whose children the tab order walks through.
bool isSearched(YiNaviKind k) {
    return k == YiNaviKind::Container || k == YiNaviKind::Window || k == YiNaviKind::Notepage;
}

// A node the focus may go to: shown and really sensitive, and a tab stop unless any will do.
bool takes(const YiNaviInfo& i, bool any) {
    if (i.kind == YiNaviKind::Link) return false;
    if (!(i.state & YINS_SENSITIVE) || !(i.state & YINS_SHOWN)) return false;
    return any || (i.state & YINS_TABSTOP);
}

uint8_t inaviLower(uint32_t ch) {
    return static_cast<uint8_t>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
}

struct Run {
    int first, last;
};

// The group of like buttons around position `at` of container `c`.
Run runAround(const Tree& t, YiNaviNode c, int at, YiNaviKind kind) {
    Run run{at, at};
    for (int j = at - 1; j >= 0; --j) {
        const YiNaviKind k = t.kind(t.child(c, j));
        if (k == YiNaviKind::Link) continue;
        if (k != kind) break;
        run.first = j;
    }
    const int total = t.count(c);
    for (int j = at + 1; j < total; ++j) {
        const YiNaviKind k = t.kind(t.child(c, j));
        if (k == YiNaviKind::Link) continue;
        if (k != kind) break;
        run.last = j;
    }
    return run;
}

// Where Tab enters a group: the remembered button when it is in the group, shown, sensitive
// and a tab stop, else the group's first button that may take the focus.
YiNaviNode groupEntry(const Tree& t, YiNaviNode c, Run run, YiNaviKind kind, bool any) {
    const YiNaviNode kept = t.t.remembered(t.t.context, c, kind);
    if (kept && takes(t.info(kept), false))
        for (int j = run.first; j <= run.last; ++j)
            if (t.child(c, j) == kept) return kept;
    for (int j = run.first; j <= run.last; ++j) {
        const YiNaviNode n = t.child(c, j);
        const YiNaviInfo i = t.info(n);
        if (i.kind == kind && takes(i, any)) return n;
    }
    return 0;
}

YiNaviNode searchForward(const Tree& t, YiNaviNode c, int from, bool any, int depth);
YiNaviNode searchBackward(const Tree& t, YiNaviNode c, int from, bool any, int depth);

// What the tab order finds at position `at` of `c`, with the position to go on from in `*skip`
// (the end of a group in the direction of the search).
YiNaviNode inaviVisit(const Tree& t, YiNaviNode c, int at, bool any, bool forward, int depth,
                      int* skip) {
    *skip = at;
    const YiNaviNode n = t.child(c, at);
    const YiNaviInfo i = t.info(n);
    if (!takes(i, any)) return 0;
    if (isGroupKind(i.kind)) {
        const Run run = runAround(t, c, at, i.kind);
        *skip = forward ? run.last : run.first;
        return groupEntry(t, c, run, i.kind, any);
    }
    if (isSearched(i.kind)) {
        if (i.kind == YiNaviKind::Notepage && !(i.state & YINS_TABSTOP)) return 0;
        if (depth >= kInaviMaxDepth) return 0;
        return forward ? searchForward(t, n, 0, any, depth + 1)
                       : searchBackward(t, n, t.count(n) - 1, any, depth + 1);
    }
    return n;
}

// The first node from position `from` of `c` on that takes the focus (nested containers
// searched from their start).
YiNaviNode searchForward(const Tree& t, YiNaviNode c, int from, bool any, int depth) {
    const int total = t.count(c);
    for (int at = from < 0 ? 0 : from; at < total; ++at)
        if (const YiNaviNode found = inaviVisit(t, c, at, any, true, depth, &at)) return found;
    return 0;
}

YiNaviNode searchBackward(const Tree& t, YiNaviNode c, int from, bool any, int depth) {
    const int total = t.count(c);
    for (int at = from >= total ? total - 1 : from; at >= 0; --at)
        if (const YiNaviNode found = inaviVisit(t, c, at, any, false, depth, &at)) return found;
    return 0;
}

// Where the search among the node's siblings starts: past the node, or past its group.
struct Place {
    YiNaviNode parent;
    int after, before;
};
bool inaviPlaceOf(const Tree& t, YiNaviNode n, YiNaviKind kind, Place* place) {
    place->parent = t.parent(n);
    const int at = t.indexOf(place->parent, n);
    if (at < 0) return false;
    Run run{at, at};
    if (isGroupKind(kind)) run = runAround(t, place->parent, at, kind);
    place->after = run.last + 1;
    place->before = run.first - 1;
    return true;
}

YiNaviNode nextOf(const Tree& t, YiNaviNode n, bool wrap, bool first, int depth) {
    if (!n || depth >= kInaviMaxDepth) return 0;
    const YiNaviInfo i = t.info(n);
    if (i.kind == YiNaviKind::Window) return wrap ? searchForward(t, n, 0, false, 0) : 0;
    if (first && i.kind == YiNaviKind::Notebook)
        if (const YiNaviNode inside = searchForward(t, n, 0, false, 0)) return inside;
    Place place;
    if (!inaviPlaceOf(t, n, i.kind, &place)) return 0;
    if (const YiNaviNode found = searchForward(t, place.parent, place.after, false, 0))
        return found;
    return nextOf(t, place.parent, wrap, false, depth + 1);
}

YiNaviNode prevOf(const Tree& t, YiNaviNode n, bool wrap, int depth) {
    if (!n || depth >= kInaviMaxDepth) return 0;
    const YiNaviInfo i = t.info(n);
    if (i.kind == YiNaviKind::Window)
        return wrap ? searchBackward(t, n, t.count(n) - 1, false, 0) : 0;
    Place place;
    if (!inaviPlaceOf(t, n, i.kind, &place)) return 0;
    if (const YiNaviNode found = searchBackward(t, place.parent, place.before, false, 0))
        return found;
    const YiNaviInfo up = t.info(place.parent);
    if (up.kind == YiNaviKind::Notebook && takes(up, false)) return place.parent;
    return prevOf(t, place.parent, wrap, depth + 1);
}

// The next (step 1) or previous (step -1) sibling of the node's class.
YiNaviNode sameClass(const Tree& t, YiNaviNode n, int ch, uint32_t flags, int step) {
    const YiNaviInfo own = t.info(n);
    if (!isButton(own.kind)) return 0;
    const YiNaviNode c = t.parent(n);
    const int at = t.indexOf(c, n);
    if (at < 0) return 0;
    const int total = t.count(c);
    const uint8_t wanted = inaviLower(static_cast<uint32_t>(ch));
    for (int k = 1; k < total; ++k) {
        int j = at + step * k;
        if (j < 0 || j >= total) {
            if (!(flags & YINF_WRAP)) break;
            j = j < 0 ? j + total : j - total;
        }
        const YiNaviNode m = t.child(c, j);
        const YiNaviInfo i = t.info(m);
        if (i.kind == YiNaviKind::Link || i.cls != own.cls || !takes(i, flags & YINF_ANY)) continue;
        if (wanted && t.t.firstChar(t.t.context, m) != wanted) continue;
        return m;
    }
    return 0;
}

// The first (step 1) or last (step -1) sibling of the node's class, the node itself included.
YiNaviNode classEdge(const Tree& t, YiNaviNode n, int step) {
    const uint16_t cls = t.info(n).cls;
    const YiNaviNode c = t.parent(n);
    const int total = t.count(c);
    for (int k = 0; k < total; ++k) {
        const YiNaviNode m = t.child(c, step > 0 ? k : total - 1 - k);
        const YiNaviInfo i = t.info(m);
        if (i.kind != YiNaviKind::Link && i.cls == cls && takes(i, false)) return m;
    }
    return 0;
}

YiNaviNode focusable(const Tree& t, YiNaviNode n) {
    const YiNaviInfo i = t.info(n);
    if (isSearched(i.kind) || i.kind == YiNaviKind::Notebook) {
        if (const YiNaviNode found = searchForward(t, n, 0, false, 0)) return found;
        return searchForward(t, n, 0, true, 0);
    }
    return takes(i, true) ? n : 0;
}

// Characters of Ctrl+C, Ctrl+V and Ctrl+X: the clipboard keys took them already.
bool isClipboardChar(uint32_t ch) {
    return ch == 3 || ch == 22 || ch == 24;
}
} // namespace

YiNaviNode YiNaviNext(const YiNaviTree& tree, YiNaviNode node, bool wrap) {
    return nextOf(Tree{tree}, node, wrap, true, 0);
}

YiNaviNode YiNaviPrev(const YiNaviTree& tree, YiNaviNode node, bool wrap) {
    return prevOf(Tree{tree}, node, wrap, 0);
}

YiNaviNode YiNaviGroupEdge(const YiNaviTree& tree, YiNaviNode node, int kind) {
    const Tree t{tree};
    if (!node) return 0;
    switch (kind) {
    case YINE_FOCUSABLE: return focusable(t, node);
    case YINE_FIRSTTAB:
    case YINE_LASTTAB: {
        if (t.kind(node) == YiNaviKind::Window) return 0;
        const YiNaviNode c = t.parent(node);
        return kind == YINE_FIRSTTAB ? searchForward(t, c, 0, false, 0)
                                     : searchBackward(t, c, t.count(c) - 1, false, 0);
    }
    case YINE_FIRSTCLASS: return classEdge(t, node, 1);
    case YINE_LASTCLASS: return classEdge(t, node, -1);
    default: return 0;
    }
}

YiNaviNode YiNaviSameClassNext(const YiNaviTree& tree, YiNaviNode node, int ch, uint32_t flags) {
    return node ? sameClass(Tree{tree}, node, ch, flags, 1) : 0;
}

YiNaviNode YiNaviSameClassPrev(const YiNaviTree& tree, YiNaviNode node, int ch, uint32_t flags) {
    return node ? sameClass(Tree{tree}, node, ch, flags, -1) : 0;
}

uint8_t YiNaviFirstChar(std::string_view text) {
    if (!text.empty() && text[0] == '&') text.remove_prefix(1);
    return text.empty() ? 0 : inaviLower(static_cast<unsigned char>(text[0]));
}

YiNaviStep YiNaviKeyDown(uint32_t key, uint8_t modifiers) {
    // Shift is the Shift key; Caps Lock (the shifted bit alone) counts as no modifier.
    const uint8_t mods = modifiers & (YIKM_ALT | YIKM_CONTROL | YIKM_SHIFT);
    constexpr uint8_t none = 0, control = YIKM_CONTROL, shift = YIKM_SHIFT;
    switch (key) {
    case YI_VK_TAB:
        if (mods == none) return {YiNaviMove::Next, 0, 0, true};
        if (mods == shift) return {YiNaviMove::Prev, 0, 0, true};
        if (mods == control || mods == (control | shift)) return {YiNaviMove::ToParent};
        return {};
    case YI_VK_RETURN:
        return mods == none ? YiNaviStep{YiNaviMove::Next, 0, 0, true} : YiNaviStep{};
    case YI_VK_HOME:
    case YI_VK_END: {
        const bool home = key == YI_VK_HOME;
        if (mods == none) return {YiNaviMove::Edge, home ? YINE_FIRSTCLASS : YINE_LASTCLASS};
        if (mods == control) return {YiNaviMove::Edge, home ? YINE_FIRSTTAB : YINE_LASTTAB};
        return {};
    }
    case YI_VK_LEFT:
    case YI_VK_UP:
        return mods == none ? YiNaviStep{YiNaviMove::SameClassPrev, 0, 0, true} : YiNaviStep{};
    case YI_VK_RIGHT:
    case YI_VK_DOWN:
        return mods == none ? YiNaviStep{YiNaviMove::SameClassNext, 0, 0, true} : YiNaviStep{};
    default: return {};
    }
}

YiNaviStep YiNaviChar(uint32_t ch, uint8_t modifiers) {
    if (isClipboardChar(ch)) return {YiNaviMove::Swallow};
    if (modifiers & (YIKM_ALT | YIKM_CONTROL)) return {};
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF) return {};
    return {YiNaviMove::SameClassNext, 0, inaviLower(ch), true};
}

YiNaviNode YiNaviTake(const YiNaviTree& tree, YiNaviNode focus, const YiNaviStep& step) {
    const uint32_t flags = step.wrap ? uint32_t{YINF_WRAP} : 0u;
    switch (step.move) {
    case YiNaviMove::Next: return YiNaviNext(tree, focus, step.wrap);
    case YiNaviMove::Prev: return YiNaviPrev(tree, focus, step.wrap);
    case YiNaviMove::Edge: return YiNaviGroupEdge(tree, focus, step.edge);
    case YiNaviMove::SameClassNext: return YiNaviSameClassNext(tree, focus, step.ch, flags);
    case YiNaviMove::SameClassPrev: return YiNaviSameClassPrev(tree, focus, step.ch, flags);
    default: return 0;
    }
}
