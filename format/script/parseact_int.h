// The parser's actions, as the grammar calls them. An int result of 0 ends the parse with
// failure (the action has reported why); void actions only report and let the parse go on.
#pragma once

#include <cstdint>

#include "format/script/parse_int.h"
#include "object/core/class.h"
#include "object/decl/rule.h"
#include "object/decl/ruletree.h"

// --- driver (parse.cpp) ----------------------------------------------------------------------
int YParseLex(YParseVal* value, YParseContext* ctx);
// The size or position of a text file stream; 0 for other streams.
long YParseStreamQuery(YStream* stream, int what);
void YParseBisonError(YParseContext* ctx, const char* message);

// --- context, objects on the stack, comments (parsectx.cpp) -----------------------------------
// Resets the context for an outermost parse.
void YParseContextReset(YParseContext* ctx, PK_ID parent, PK_ID pathObject, uint32_t context);
// Frees the context's buffers after an outermost parse.
void YParseContextFree(YParseContext* ctx);
// A copy of a text (length bytes and a NUL) that lives until the end of the outermost parse;
// null when memory runs out.
const char* YParseKeep(YParseContext* ctx, const char* text, size_t length);
// The same for a NUL-terminated text (null reads as "").
const char* YParseKeepString(YParseContext* ctx, const char* text);
void YParseFreeStrings(YParseContext* ctx);
int YParsePush(YParseContext* ctx, PK_ID object);
int YParsePop(YParseContext* ctx);
int YParseComment(YParseContext* ctx, const char* text);
void YParseCommentReset(YParseContext* ctx);
// Gives the pending comment to an object (and forgets it): 0 when memory runs out.
int YParseTakeComment(YParseContext* ctx, PK_ID object);
// Holds the pending comment aside (a rule's, until the rule exists) and empties it.
void YParseCommentHold(YParseContext* ctx);
// Gives the held comment to an object (and forgets it): 0 when memory runs out.
int YParseTakeHeldComment(YParseContext* ctx, PK_ID object);
int YParseOpenScope(YParseContext* ctx);
// Creates an object of a class (null: the model's) under the current object; 0 after the
// failure message (its `$C`/`%s` and `%S` take the class and the name).
PK_ID YParseMake(YParseContext* ctx, YClassRecord* cls, PK_ID model, const char* name,
                 int32_t scope, const char* failure);
// The same, and the object becomes the parse's result if it has none, and is opened.
PK_ID YParseCreate(YParseContext* ctx, YClassRecord* cls, PK_ID model, const char* name,
                   int32_t scope, const char* failure);
// Sets an attribute with the messages of a refused setting; 0 when refused.
int YParseSetAttr(YParseContext* ctx, PK_ID object, PK_Attribute attr, const YValue* index,
                  YValue* value);

// --- file structure, export and imports (parsefile.cpp) -----------------------------------------
int YParseDialogHead(YParseContext* ctx, const char* name);
int YParseModuleHead(YParseContext* ctx, const char* name);
void YParseModuleMark(YParseContext* ctx);
void YParseFileDone(YParseContext* ctx, int module);
// The value of an "export" word (or its absence) before a declaration; the next object
// pushed remembers it.
int YParseExportOpt(YParseContext* ctx, int exported);
int YParseExportFlag(YParseContext* ctx);
void YParseTopItem(YParseContext* ctx, int exported);
int YParseExport(YParseContext* ctx, PK_ID object);
int YParseReposId(YParseContext* ctx, const char* text);
int YParseImportHead(YParseContext* ctx, int local, const char* name, const char* file);
int YParseImportEnd(YParseContext* ctx);

// --- objects and items (parseobj.cpp, parseuser.cpp) ---------------------------------------------
// The head of a default, model or instance: its class (a CLASSNAME token) or the path of its
// model, and its name (null: none).
int YParseObjectHead(YParseContext* ctx, int32_t scope, const YParseVal* cls, YParseVal* path,
                     const char* name);
int YParseApplication(YParseContext* ctx, const YParseVal* name);
int YParseChildPath(YParseContext* ctx);
int YParseChildEnd(YParseContext* ctx, int exported);
int YParseAttrItem(YParseContext* ctx, PK_Attribute attr, YParseVal* index, YParseVal* value);
int YParseUse(YParseContext* ctx, YParseVal* path);
void YParseUnknownWord(YParseContext* ctx, const char* word, int* lookahead);
// A user attribute's declaration: datatype, array size (0: none) and name.
int YParseUserHead(YParseContext* ctx, int32_t type, int32_t size, const char* name);
int YParseUserString(YParseContext* ctx, PK_Attribute attr, const char* text);
int YParseUserValue(YParseContext* ctx, YParseVal* value);
int YParseUserCount(YParseContext* ctx, PK_Type type, int32_t count, YParseVal* value);
int YParseUserShadow(YParseContext* ctx, int instance, YParseVal* object, PK_Attribute attr,
                     YParseVal* index);
int YParseUserShadowMember(YParseContext* ctx, int instance, YParseVal* path);
int YParseTargetAssign(YParseContext* ctx, YParseVal* value);
int YParseTargetShadow(YParseContext* ctx, int instance, YParseVal* object, PK_Attribute attr,
                       YParseVal* index);
int YParseTargetShadowMember(YParseContext* ctx, int instance, YParseVal* path);

// --- paths (parsepath.cpp) ---------------------------------------------------------------------
// Paths of values: pending label paths held by the path target.
int YParsePathStart(YParseContext* ctx, YParseVal* out, const char* name);
int YParsePathStep(YParseContext* ctx, YParseVal* out, YParseVal* path, const char* name,
                   YParseVal* index);
int YParsePathNumber(YParseContext* ctx, YParseVal* out, YParseVal* path, int32_t number);
int YParsePathObject(YParseContext* ctx, YParseVal* out, YParseVal* path, YParseVal* step,
                     int32_t number);
// The object a path names now (the path is dropped); 0 when it names none.
PK_ID YParsePathResolve(YParseContext* ctx, YParseVal* path);
void YParseDropPath(YParseContext* ctx, YParseVal* path);
// Takes the last step off a path: its label in *last; 0 after a report.
int YParsePathSplit(YParseContext* ctx, YParseVal* path, PK_Attribute* last);
// Path prefixes of items: each step moves the path target.
int YParseTargetStep(YParseContext* ctx, const char* name, YParseVal* index);
int YParseTargetNumber(YParseContext* ctx, const char* name, int32_t number);
int YParsePrefixDone(YParseContext* ctx, int exported, int item);
void YParsePrefixEmpty(YParseContext* ctx);
// The label of a name in the current module, made when it is new; 0 after a report.
PK_ID YParseLabel(YParseContext* ctx, const char* name);

// --- values (parseval.cpp) ---------------------------------------------------------------------
void YParseValueOf(YParseContext* ctx, YParseVal* out, PK_Type type, const YParseVal* token);
void YParseValueVoid(YParseVal* out);
void YParseKindValue(YParseVal* out, int keyword);
void YParseIndexPair(YParseVal* out, int32_t first, int32_t second);
int YParsePathValue(YParseContext* ctx, YParseVal* out, YParseVal* path);
// A user attribute (".Name", type attribute) or user method (":Name", type method): the
// label of the name in the current module.
int YParseLabelRef(YParseContext* ctx, YParseVal* out, PK_Type type, const char* name);
// Forgets a value that is not used (its pending path dropped, its string released).
void YParseDropValue(YParseContext* ctx, YParseVal* value);
// A value that was used: its string released; its pending path kept when it was stored,
// else dropped.
void YParseValueDone(YParseContext* ctx, YParseVal* value, int stored);
int YParseReposRef(YParseContext* ctx, YParseVal* out);

// --- resources (parseres.cpp, parsepic.cpp)
// ----------------------------------------------------------
int YParseResourceHead(YParseContext* ctx, YClassRecord* cls, const char* name);
int YParseAccelStore(YParseContext* ctx, int32_t modifiers, const YParseVal* key);
void YParseColorKind(YParseContext* ctx, uint32_t kind);
void YParseAlphaSetting(YParseContext* ctx, int32_t shift, int32_t setting);
void YParseColorName(YParseContext* ctx, const char* name);
int YParseColorRgb(YParseContext* ctx, int32_t red, int32_t green, int32_t blue);
int YParseColorHls(YParseContext* ctx, int32_t hue, int32_t light, int32_t saturation);
void YParseColorGrey(YParseContext* ctx, int32_t level);
void YParseColorMono(YParseContext* ctx, int white);
int YParseColorStore(YParseContext* ctx);
void YParseFontSpec(YParseContext* ctx, const char* face, int32_t size, int32_t styles, int kind);
void YParseFontOffset(YParseContext* ctx, const YParseVal* x, const YParseVal* y);
int YParseFontStore(YParseContext* ctx);
int YParseFormatStore(YParseContext* ctx, const char* string, YParseVal* procedure);
int YParseMessageParam(YParseContext* ctx, int32_t type, const YParseVal* name);
int YParseTransferValue(YParseContext* ctx, YParseVal* value);
int YParseTileName(YParseContext* ctx, const char* name);
int YParseTileStore(YParseContext* ctx);
int YParseCursorName(YParseContext* ctx, const char* name);
int YParseCursorStore(YParseContext* ctx);
int YParsePictureSize(YParseContext* ctx, int kind, int32_t width, int32_t height);
void YParsePictureRow(YParseContext* ctx, int kind, const char* row);
void YParsePictureFree(YParseContext* ctx);

// --- texts and variables (parsetext.cpp) ---------------------------------------------------------
int YParseTextName(YParseContext* ctx, const YParseVal* name, const char* string);
int YParseTextNls(YParseContext* ctx, int32_t language, int32_t number);
int YParseTextEntry(YParseContext* ctx, int32_t language, const char* string);
int YParseTextReposId(YParseContext* ctx, const char* text);
int YParseVariableName(YParseContext* ctx, const char* name);
int YParseVariableMark(YParseContext* ctx);
int YParseVariableInit(YParseContext* ctx, YParseVal* value);

// --- functions, rules, statements (parserule.cpp)
// ---------------------------------------------------
int YParseFuncName(YParseContext* ctx, const char* name);
int YParseFuncHead(YParseContext* ctx);
int YParseFuncEnd(YParseContext* ctx);
int YParseBodyMark(YParseContext* ctx);
int YParseBodyEnd(YParseContext* ctx, const YParseVal* body);
int YParseRuleName(YParseContext* ctx, const char* name);
int YParseRuleMark(YParseContext* ctx);
int YParseRuleBody(YParseContext* ctx, const YParseVal* pre, const YParseVal* body);
int YParseRuleNoBody(YParseContext* ctx);
int YParseRuleEnd(YParseContext* ctx);
// "export" before a rule or function of an object block (the one just closed).
int YParseExportClosed(YParseContext* ctx, int exported);
void YParseNode(YParseVal* out, int32_t offset);
void YParseRuleType(YParseContext* ctx, int32_t type);
int YParseMethodName(YParseContext* ctx, YParseVal* path, const char* method);
int YParseNamedRuleMark(YParseContext* ctx);
int YParseRuleParam(YParseContext* ctx, int32_t type, const char* name, int32_t direction);
// A parse that ends inside a rule or function body: the unfinished rule lets go of the
// objects its tree references and goes, unless it was there before the parse (a declared
// method, a rule whose body is read on its own); the buffers of the rule actions are freed.
void YParseRuleAbort(YParseContext* ctx);

// --- function declarations (parsefunc.cpp) ----------------------------------------------------
void YParseFuncLanguage(YParseContext* ctx, int language);
void YParseFuncKind(YParseContext* ctx, int kind, int32_t result);
int YParseFuncParam(YParseContext* ctx, int32_t type, int32_t size, const YParseVal* name,
                    int32_t direction);
int YParseFuncRecordParam(YParseContext* ctx, const YParseVal* cls, YParseVal* path,
                          int32_t direction);
int YParseFuncEvent(YParseContext* ctx, const YParseVal* word);
void YParseFuncAlias(YParseContext* ctx, const char* alias);

// --- event rules (parseevrule.cpp) -------------------------------------------------------------
void YParseEventRuleNoSource(YParseContext* ctx);
int YParseEventRuleSource(YParseContext* ctx, YParseVal* source);
// An event with its argument: the event number in out->n, the argument as the value record.
int YParseEventSpec(YParseContext* ctx, YParseVal* out, int32_t event, YParseVal* argument);
int YParseEventChanged(YParseContext* ctx, YParseVal* out, int32_t event, const char* member);
int YParseEventKey(YParseContext* ctx, YParseVal* out, int32_t event, YParseVal* source);
// The on clause: form 0 with an event source (or none), 1 after a path prefix, 2 on an
// attribute path.
int YParseOnRule(YParseContext* ctx, int form, YParseVal* event, YParseVal* path);
int YParseEventRuleMark(YParseContext* ctx);
int YParseEventAdd(YParseContext* ctx, YParseVal* event);
void YParseEventWhen(YParseContext* ctx, uint32_t flag);
int YParseEventRuleRest(YParseContext* ctx);

// --- statements (parsestmt.cpp, parsesql.cpp) ----------------------------------------------------
int YParseStatementComment(YParseContext* ctx, YParseVal* out);
int YParseCommented(YParseContext* ctx, YParseVal* out, const YParseVal* comment,
                    const YParseVal* statement);
// The head of a local declaration: its datatype, and the comment stored before it, which
// goes with its first variable.
void YParseLocalType(YParseContext* ctx, const YParseVal* comment, int32_t type);
int YParseLocalName(YParseContext* ctx, YParseVal* out, const char* name);
int YParseLocal(YParseContext* ctx, const YParseVal* name, const YParseVal* init);
int YParseAssign(YParseContext* ctx, YParseVal* out, YParseVal* target, const YParseVal* value,
                 const YParseVal* next);
int YParseIf(YParseContext* ctx, YParseVal* out, int kind, const YParseVal* cond,
             const YParseVal* then, const YParseVal* otherwise, const YParseVal* next);
int YParseWhile(YParseContext* ctx, YParseVal* out, const YParseVal* cond, const YParseVal* body,
                const YParseVal* next);
int YParseFor(YParseContext* ctx, YParseVal* out, YParseVal* var, const YParseVal* start,
              const YParseVal* end, const YParseVal* step, const YParseVal* body,
              const YParseVal* next);
int YParseCase(YParseContext* ctx, YParseVal* out, const YParseVal* expr, const YParseVal* arms,
               const YParseVal* next);
int YParseArm(YParseContext* ctx, YParseVal* out, const YParseVal* labels, const YParseVal* body,
              const YParseVal* nextArm);
int YParseOtherwise(YParseContext* ctx, YParseVal* out, const YParseVal* body);
int YParseCaseLabel(YParseContext* ctx, YParseVal* out, const YParseVal* low, const YParseVal* high,
                    const YParseVal* next);
// perform (15), print (27), trace (28) and return (38): a value (null: none) and the next.
int YParseSimple(YParseContext* ctx, YParseVal* out, int kind, const YParseVal* value,
                 const YParseVal* next);
void YParseSqlPiece(YParseContext* ctx, const YParseVal* piece, int dollar);
int YParseSqlStart(YParseContext* ctx);
int YParseSqlHost(YParseContext* ctx, const YParseVal* expr);
int YParseSqlEnd(YParseContext* ctx, YParseVal* out);
int YParseSqlStatement(YParseContext* ctx, YParseVal* out, const YParseVal* sql,
                       const YParseVal* next);

// --- operands and expressions (parseexpr.cpp) ----------------------------------------------------
// An operand is a node, or a path still open for more steps (a pending path of the rule)
// until it is used: YParseOperandNode stores it.
int YParseOperandNode(YParseContext* ctx, YParseVal* operand);
int YParseIdent(YParseContext* ctx, YParseVal* out, const char* name);
int YParseConst(YParseContext* ctx, YParseVal* out, PK_Type type, uint32_t payload);
int YParseValueConst(YParseContext* ctx, YParseVal* out, const YParseVal* value);
int YParseTextConst(YParseContext* ctx, YParseVal* out, const char* text);
int YParseLeaf(YParseContext* ctx, YParseVal* out, int kind);
int YParseAttr(YParseContext* ctx, YParseVal* out, YParseVal* object, PK_Attribute attr,
               const YParseVal* index);
int YParseDotStep(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name);
int YParseDotIndex(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                   int32_t number);
int YParseDotNumber(YParseContext* ctx, YParseVal* out, YParseVal* object, int32_t number);
int YParseDotObject(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                    int32_t number);
int YParseMember(YParseContext* ctx, YParseVal* out, YParseVal* object, const char* name,
                 const YParseVal* index);
int YParseFail(YParseContext* ctx, YParseVal* out, YParseVal* target, const YParseVal* expr);
int YParseUnary(YParseContext* ctx, YParseVal* out, int op, const YParseVal* operand);
int YParseBinary(YParseContext* ctx, YParseVal* out, int op, const YParseVal* left,
                 const YParseVal* right);
int YParsePair(YParseContext* ctx, YParseVal* out, const YParseVal* first, const YParseVal* second);
void YParseArgsNone(YParseVal* out);
void YParseArgsFirst(YParseVal* out, const YParseVal* expr);
int YParseArgsAdd(YParseContext* ctx, YParseVal* out, const YParseVal* list, const YParseVal* expr);
int YParseCall(YParseContext* ctx, YParseVal* out, YParseVal* callee, const YParseVal* args);
int YParseBuiltin(YParseContext* ctx, YParseVal* out, int32_t builtin, const YParseVal* args);
int YParseMethodCall(YParseContext* ctx, YParseVal* out, YParseVal* object, const YParseVal* method,
                     const YParseVal* args);

// --- replay events (parseevent.cpp)
// ---------------------------------------------------------------
int YParseEventDialog(YParseContext* ctx, const char* name);
int YParseEventTarget(YParseContext* ctx, const YParseVal* cls);
void YParseEventWord(YParseContext* ctx, const YParseVal* word, int first);
int YParseEventSource(YParseContext* ctx, YParseVal* source);
void YParseEventPos(YParseContext* ctx, int32_t x, int32_t y);
int YParseEventIndex(YParseContext* ctx, int32_t type, YParseVal* value);
void YParseEventAttr(YParseContext* ctx, PK_Attribute attr, YParseVal* index, YParseVal* value);
void YParseEventDone(YParseContext* ctx, int filled);
