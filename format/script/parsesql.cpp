// Parser actions of embedded SQL statements: the raw pieces of SQL text are joined into one
// statement text, each host expression between two pieces replaced by a numbered
// placeholder ("%cX$%d ": the marker that preceded it, "X$" and its number). The text goes
// into the rule's string pool; the host expressions become a chain of nodes.
#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"

namespace {
YParseRuleState& parsesqlState() {
    return YParseRuleCtx;
}

int parsesqlFailed(YParseContext* ctx) {
    YScanReport(ctx->scanner, 1, "Failed to store the expression");
    return 0;
}

// Appends text to the statement text; false when memory runs out.
bool parsesqlAppend(const char* text) {
    YParseRuleState& s = parsesqlState();
    size_t n = std::strlen(text);
    if (s.sqlLength + n + 1 > s.sqlCapacity) {
        size_t capacity = s.sqlLength + n + 1 + 256;
        if (!YMemResize(&s.sql, capacity)) return false;
        s.sqlCapacity = capacity;
    }
    std::memcpy(s.sql + s.sqlLength, text, n + 1);
    s.sqlLength += n;
    return true;
}
} // namespace

void YParseSqlPiece(YParseContext*, const YParseVal* piece, int dollar) {
    YParseRuleState& s = parsesqlState();
    YMemFree(s.piece);
    // The token text lasts until the next token only.
    s.piece = YMemStrdup(piece->tok.text ? piece->tok.text : "");
    s.pieceMarker = dollar ? '$' : ':';
}

int YParseSqlStart(YParseContext* ctx) {
    YParseRuleState& s = parsesqlState();
    s.sqlLength = 0;
    s.hosts = 0;
    s.hostChain = 0;
    s.marker = s.pieceMarker;
    if (!s.piece || !parsesqlAppend(s.piece)) return parsesqlFailed(ctx);
    return 1;
}

int YParseSqlHost(YParseContext* ctx, const YParseVal* expr) {
    YParseRuleState& s = parsesqlState();
    YParseVal host;
    if (!YParseMake(ctx, &host, YN_SQLHOST, s.hostChain, YParseOffset(expr))) return 0;
    s.hostChain = static_cast<uint16_t>(host.n);
    char placeholder[32];
    std::snprintf(placeholder, sizeof placeholder, "%cX$%d ", s.marker, ++s.hosts);
    if (!s.piece || !parsesqlAppend(placeholder) || !parsesqlAppend(s.piece))
        return parsesqlFailed(ctx);
    s.marker = s.pieceMarker;
    return 1;
}

int YParseSqlEnd(YParseContext* ctx, YParseVal* out) {
    YParseRuleState& s = parsesqlState();
    uint16_t offset =
        YRuleTreeAddString(s.rule, s.sql ? s.sql : "", static_cast<unsigned>(s.sqlLength));
    s.sql = static_cast<char*>(YMemFree(s.sql));
    s.piece = static_cast<char*>(YMemFree(s.piece));
    s.sqlLength = s.sqlCapacity = 0;
    if (!offset) return parsesqlFailed(ctx);
    YParseNode(out, s.hostChain);
    out->m = s.hosts;
    out->v.u = offset;
    return 1;
}

int YParseSqlStatement(YParseContext* ctx, YParseVal* out, const YParseVal* sql,
                       const YParseVal* next) {
    return YParseMake(ctx, out, YN_SQL, YParseOffset(next), static_cast<uint32_t>(sql->m),
                      YParseOffset(sql), sql->v.u);
}
