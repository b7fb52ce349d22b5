// The parse context: the stack of open objects, the pending comment, object creation and
// attribute setting with the parser's messages. The comment lines before a rule are held
// aside when the rule's definition starts, since the rule is created only after its head,
// which may hold an (empty) comment list of its own.
#include <cstring>
#include <utility>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"

void YParseContextReset(YParseContext* ctx, PK_ID parent, PK_ID pathObject, uint32_t context) {
    YParseContextFree(ctx);
    YScanner* scanner = ctx->scanner;
    *ctx = YParseContext{};
    ctx->scanner = scanner;
    ctx->loadParent = parent;
    ctx->pathObject = pathObject;
    ctx->context = context;
    ctx->scope = 3;
    ctx->objects[0] = parent; // the load root
    ctx->objectCount = 1;
    ctx->moduleCount = 1;
    ctx->importCount = 1;
}

namespace {
// Blocks start small and double up to the largest size, so that a big file needs few of
// them (an allocation of a block is dear beside the copies it holds).
constexpr size_t kKeepBlock = 4096 - sizeof(YParseKeepBlock);
constexpr size_t kKeepBlockMax = 16 * 4096 - sizeof(YParseKeepBlock);

YParseKeepBlock* newKeepBlock(size_t size) {
    auto* block = static_cast<YParseKeepBlock*>(YMemAlloc(sizeof(YParseKeepBlock) + size));
    if (block) *block = YParseKeepBlock{nullptr, 0, size};
    return block;
}

// The size of the block after the current one.
size_t nextKeepSize(const YParseKeepBlock* head) {
    if (!head || head->size < kKeepBlock) return kKeepBlock;
    size_t doubled = (head->size + sizeof(YParseKeepBlock)) * 2 - sizeof(YParseKeepBlock);
    return doubled < kKeepBlockMax ? doubled : kKeepBlockMax;
}

// A block with room for n bytes: the current one, a new current one, or, for a long text,
// a block of its own behind the current one.
YParseKeepBlock* keepRoom(YParseContext* ctx, size_t n) {
    YParseKeepBlock* head = ctx->kept;
    if (head && head->size - head->used >= n) return head;
    YParseKeepBlock* block = newKeepBlock(n > kKeepBlock / 4 ? n : nextKeepSize(head));
    if (!block) return nullptr;
    if (head && n > kKeepBlock / 4) {
        block->next = head->next;
        head->next = block;
    } else {
        block->next = head;
        ctx->kept = block;
    }
    return block;
}
} // namespace

const char* YParseKeep(YParseContext* ctx, const char* text, size_t length) {
    YParseKeepBlock* block = keepRoom(ctx, length + 1);
    if (!block) return nullptr;
    char* copy = reinterpret_cast<char*>(block + 1) + block->used;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    block->used += length + 1;
    return copy;
}

const char* YParseKeepString(YParseContext* ctx, const char* text) {
    if (!text) text = "";
    return YParseKeep(ctx, text, std::strlen(text));
}

void YParseFreeStrings(YParseContext* ctx) {
    while (YParseKeepBlock* block = ctx->kept) {
        ctx->kept = block->next;
        YMemFree(block);
    }
}

void YParseContextFree(YParseContext* ctx) {
    YParseFreeStrings(ctx);
    ctx->comment = static_cast<char*>(YMemFree(ctx->comment));
    ctx->commentLength = ctx->commentCapacity = 0;
    ctx->heldComment = static_cast<char*>(YMemFree(ctx->heldComment));
    ctx->heldLength = ctx->heldCapacity = 0;
    YParsePictureFree(ctx);
}

int YParsePush(YParseContext* ctx, PK_ID object) {
    if (!object) return 0;
    if (ctx->objectCount >= YPARSE_OBJECT_DEPTH) {
        YScanReport(ctx->scanner, 0, "Objects nested deeper than %u", YPARSE_OBJECT_DEPTH);
        return 0;
    }
    ctx->exporting[ctx->objectCount] = ctx->exportNext;
    ctx->exportNext = 0;
    ctx->objects[ctx->objectCount++] = object;
    ctx->target = object;
    return 1;
}

int YParsePop(YParseContext* ctx) {
    if (ctx->objectCount <= 1) YInternalError(kParseModule, 4886, "object stack empty");
    ctx->lastClosed = ctx->objects[--ctx->objectCount];
    ctx->target = YParseCurrent(ctx);
    return 1;
}

int YParseComment(YParseContext* ctx, const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    size_t need = ctx->commentLength + n + 2;
    if (need > ctx->commentCapacity) {
        size_t capacity = need + 256;
        if (!YMemResize(&ctx->comment, capacity)) return 0;
        ctx->commentCapacity = capacity;
    }
    if (ctx->commentLength) ctx->comment[ctx->commentLength++] = '\n';
    std::memcpy(ctx->comment + ctx->commentLength, text ? text : "", n);
    ctx->commentLength += n;
    ctx->comment[ctx->commentLength] = 0;
    return 1;
}

void YParseCommentReset(YParseContext* ctx) {
    ctx->commentLength = 0;
    if (ctx->comment) ctx->comment[0] = 0;
}

int YParseTakeComment(YParseContext* ctx, PK_ID object) {
    if (!ctx->commentLength || !object) return 1;
    YObjectSetComment(object, ctx->comment);
    YParseCommentReset(ctx);
    return YObjectComment(object) != nullptr; // null: the copy failed
}

// The two buffers change places: the pending comment is held, the pending one is empty.
void YParseCommentHold(YParseContext* ctx) {
    std::swap(ctx->comment, ctx->heldComment);
    std::swap(ctx->commentLength, ctx->heldLength);
    std::swap(ctx->commentCapacity, ctx->heldCapacity);
    YParseCommentReset(ctx);
}

int YParseTakeHeldComment(YParseContext* ctx, PK_ID object) {
    if (!ctx->heldLength || !object) return 1;
    ctx->heldLength = 0;
    YObjectSetComment(object, ctx->heldComment);
    return YObjectComment(object) != nullptr; // null: the copy failed
}

int YParseOpenScope(YParseContext* ctx) {
    return YParseTakeComment(ctx, YParseCurrent(ctx));
}

PK_ID YParseMake(YParseContext* ctx, YClassRecord* cls, PK_ID model, const char* name,
                 int32_t scope, const char* failure) {
    YCreateArgs args;
    args.cls = cls;
    args.model = model;
    args.module = ctx->module;
    args.parent = YParseCurrent(ctx);
    args.name = name && *name ? name : nullptr;
    args.scope = scope;
    PK_ID id = YObjectCreate(&args);
    if (!id) {
        YClassRecord* what = cls ? cls : model ? YObjectClass(model) : nullptr;
        const char* text = name ? name : "";
        if (std::strstr(failure, "$C"))
            YScanReport(ctx->scanner, 1, failure, what, text);
        else
            YScanReport(ctx->scanner, 1, failure, what ? what->name : "?", text);
    }
    return id;
}

PK_ID YParseCreate(YParseContext* ctx, YClassRecord* cls, PK_ID model, const char* name,
                   int32_t scope, const char* failure) {
    PK_ID id = YParseMake(ctx, cls, model, name, scope, failure);
    if (!id) return 0;
    if (!ctx->result) ctx->result = id;
    if (!YParsePush(ctx, id) || !YParseTakeComment(ctx, id)) return 0;
    return id;
}

int YParseSetAttr(YParseContext* ctx, PK_ID object, PK_Attribute attr, const YValue* index,
                  YValue* value) {
    if (!object) {
        YScanReport(ctx->scanner, 0, "Object not created, attribute $lA not set", attr);
        return 1;
    }
    const YValue none;
    if (YObjectSetValue(object, attr, nullptr, index ? index : &none, value, YMODE_NOUPDATE, 0, 0))
        return 1;
    if (!index || index->type == DT_void)
        YScanReport(ctx->scanner, 1, "Could not set $I$lA to $V", object, attr, value);
    else if (index->type == DT_index)
        YScanReport(ctx->scanner, 1, "Could not set $I$lA$V to $V", object, attr, index, value);
    else
        YScanReport(ctx->scanner, 1, "Could not set $I$lA[$V] to $V", object, attr, index, value);
    return 0;
}
