/* The dialog script grammar: one LALR(1) parser for dialog files, module files, rule texts,
 * rule bodies and replay event statements, chosen by the start token that the entry point
 * hands to the scanner. The actions are one-line calls into the parse*.cpp modules; the
 * empty marker nonterminals (open_scope, module_mark, alpha_mark, variable_mark, body_mark,
 * rule_mark, named_rule_mark, event_rule_mark, and rule_start, which holds the comment
 * lines before a rule until the rule exists) are the places where actions run in the
 * middle of a construct. An action that answers 0 ends the parse with failure. */

%require "3.8"
%define api.pure full
%define api.prefix {yparse}
%define api.token.prefix {T_}
%define api.value.type {YParseVal}
%define parse.error simple
%parse-param {YParseContext* ctx}
%lex-param {YParseContext* ctx}
%expect 1 /* BUILTIN against BUILTIN "(": shifting reads the call with arguments */

%code requires {
#include "format/script/parse_int.h"
}

%code {
#include "file/alloc.h"
#include "format/script/parseact_int.h"
#include "object/core/types.h"

int yparselex(YParseVal* value, YParseContext* ctx) {
    return YParseLex(value, ctx);
}
void yparseerror(YParseContext* ctx, const char* message) {
    YParseBisonError(ctx, message);
}

/* Stacks grow on the engine heap (so the out-of-memory switch reaches them) up to a depth
 * that only memory limits. */
#define YYSTACK_USE_ALLOCA 0
#define YYINITDEPTH 200
#define YYMAXDEPTH 100000000
#define YYMALLOC YMemAlloc
#define YYFREE YMemFree

/* The name of an ident_opt, or null for none. */
inline const char* nameOf(const YParseVal& name) {
    return name.n ? name.ident : nullptr;
}

/* An action that fails ends the parse. */
#define DO(call)                                                                                   \
    do {                                                                                           \
        if (!(call)) YYABORT;                                                                      \
    } while (0)
}

/* Start tokens. */
%token DIALOG_START 257 MODULE_START 258 RULE_START 259 BODY_START 260 IMPORT_START 261
%token EVENT_START 262 OBSOLETE 263 BADTOKEN 264
/* Keywords. */
%token DIALOG 265 "dialog"
%token VARIABLE 266 "variable"
%token CONSTANT 267 "constant"
%token FUNCTION 268 "function"
%token CONFIG 269 "config"
%token TEXT 270 "text"
%token NLSCAT 271 "nlscat"
%token C 272 "c"
%token PASCAL 273 "pascal"
%token FORTRAN 274 "fortran"
%token COBOL 275 "cobol"
%token CANCEL 276 "cancel"
%token CALLBACK 277 "callback"
%token CANVASFUNC 278 "canvasfunc"
%token FORMATFUNC 279 "formatfunc"
%token CONTENTFUNC 280 "contentfunc"
%token SPINFUNC 281 "spinfunc"
%token COLOR 282 "color"
%token RGB 283 "rgb"
%token HLS 284 "hls"
%token GREY 285 "grey"
%token BLACK 286 "black"
%token WHITE 287 "white"
%token ALPHA 288 "alpha"
%token OFF 289 "off"
%token DIMMED 290 "dimmed"
%token REVERSE 291 "reverse"
%token UNDERLINED 292 "underlined"
%token BLINKING 293 "blinking"
%token DEFAULT 294 "default"
%token MODEL 295 "model"
%token INSTANCE 296 "instance"
%token CHILD 297 "child"
%token MENU 298 "menu"
%token SHADOWS 299 "shadows"
%token FONT 300 "font"
%token FORMAT 301 "format"
%token TILE 302 "tile"
%token CURSOR 303 "cursor"
%token MESSAGE 304 "message"
%token APPLICATION 305 "application"
%token SOURCE 306 "source"
%token TARGET 307 "target"
%token ASSIGN 308 DOTDOT 309
%token FOR 310 "for"
%token LESS 311 LESSEQUAL 312 ISEQUAL 313 NOTEQUAL 314 GREATEREQUAL 315 GREATER 316
%token AND 317 "and"
%token OR 318 "or"
%token NOT 319 "not"
%token FAIL 320 "fail"
%token NULL_KW 321 "null"
%token NOTHING 322 "nothing"
%token ON 323 "on"
%token RULE 324 "rule"
%token ANY 325 "any"
%token BEFORE 326 "before"
%token AFTER 327 "after"
%token IF 328 "if"
%token THEN 329 "then"
%token ELSE 330 "else"
%token ELSEIF 331 "elseif"
%token ENDIF 332 "endif"
%token END_KW 333 "end"
%token ENDWHILE 334 "endwhile"
%token ENDFOR 335 "endfor"
%token ENDCASE 336 "endcase"
%token WHILE 337 "while"
%token DO_KW 338 "do"
%token TO 339 "to"
%token STEP 340 "step"
%token CASE 341 "case"
%token IN 342 "in"
%token OTHERWISE 343 "otherwise"
%token THIS 344 "this"
%token PRINT 345 "print"
%token TRACE 346 "trace"
%token PERFORM 350 "perform"
%token RETURN 351 "return"
%token THISEVENT 352 "thisevent"
%token SETUP 353 "setup"
%token CLIPBOARD 354 "clipboard"
%token ACCELERATOR 355 "accelerator"
%token POS 356 "pos"
%token INPUT 357 "input"
%token OUTPUT 358 "output"
%token REPOSID 359 "reposid"
%token REPOSREF 360 "reposref"
%token N 361 "n"
%token MODULE 362 "module"
%token IMPORT 363 "import"
%token EXPORT 364 "export"
%token USE 365 "use"
%token LOCAL 366 "local"
%token INTERFACE 367 "interface"
%token OF 368 "of"
%token ALIAS 369 "alias"
%token CONVFORMAT 370 "convformat"
%token COLONBRACKET 371
/* Table words, literals, identifiers and raw texts. */
%token CLASSNAME 372 BOOLEAN 373 ATTRNAME 374 METHODNAME 375 FONTSTYLE 376 MODKEY 377
%token EVENTNAME 378 KEYEVENT 380 CHANGEDEVENT 381 EXTEVENT 382 ENUMNAME 383
%token STRINGLIT 384 CHARCONST 385 NUMBER 386 IDENT 387 COLONIDENT 388 DOTIDENT 389
%token WORD 390 DATATYPENAME 391 BUILTIN 392 SQLTEXT 393 SQLTEXT_DOLLAR 394 COMMENT 395

/* Expression operators, lowest first; the prefix operators bind tighter than any binary. */
%left "or"
%left "and"
%left ISEQUAL NOTEQUAL
%left LESS LESSEQUAL GREATEREQUAL GREATER
%left '+' '-'
%left '*' '/' '%'
%left UMINUS "not"

/* A parse that ends inside a rule lets go of the rule's unfinished tree. */
%destructor { YParseRuleAbort(ctx); } rule_head event_rule_mark body_mark

%%

script: start ;

start
    : DIALOG_START comments dialog_file
    | MODULE_START comments module_file
    | RULE_START comments rule_def
    | BODY_START function_body
    | EVENT_START event_statement
    ;

/* --- file structure ----------------------------------------------------------------- */

dialog_file
    : dialog_header top_items                 { YParseFileDone(ctx, 0); }
    | module_mark module_header top_items     { YParseFileDone(ctx, 1); }
    ;
module_mark: %empty                           { YParseModuleMark(ctx); } ;
module_file: module_header top_items          { YParseFileDone(ctx, 1); } ;
top_items
    : top_items comments top_item
    | %empty
    ;
export_opt
    : "export"                                { $$.n = YParseExportOpt(ctx, YParseExportFlag(ctx)); }
    | %empty                                  { $$.n = YParseExportOpt(ctx, 0); }
    ;
open_scope: %empty                            { DO(YParseOpenScope(ctx)); } ;
dialog_header: dialog_head reposid_opt header_body ;
module_header: module_head reposid_opt header_body ;
header_body
    : open_scope '{' items '}'
    | open_scope
    ;
dialog_head: "dialog" IDENT                   { DO(YParseDialogHead(ctx, $2.ident)); } ;
module_head: "module" IDENT                   { DO(YParseModuleHead(ctx, $2.ident)); } ;
resource_def
    : color_def | font_def | format_def | tile_def | message_def | cursor_def
    | accelerator_def | transfer_def
    ;
top_item: export_opt top_decl                 { YParseTopItem(ctx, $1.n); } ;
top_decl
    : variable_decl | function_def | text_def | resource_def | application_def | object_def
    | rule_def | import_def
    ;
import_def: import_head reposid_opt import_body { DO(YParseImportEnd(ctx)); } ;
local_opt
    : "local"                                 { $$.n = 1; }
    | %empty                                  { $$.n = 0; }
    ;
import_head
    : "import" local_opt IDENT STRINGLIT
        { DO(YParseImportHead(ctx, $2.n, $3.ident, $4.tok.text)); }
    ;
import_body
    : open_scope ';'
    | open_scope '{' items '}'
    ;
reposid_opt
    : "reposid" '(' STRINGLIT ')'             { DO(YParseReposId(ctx, $3.tok.text)); }
    | %empty
    ;
index_label: NUMBER ':'                       { ctx->variant = $1.tok.number; } ;
kind_keyword
    : "accelerator"                           { YParseKindValue(&$$, YTOK_ACCELERATOR); }
    | "color"                                 { YParseKindValue(&$$, YTOK_COLOR); }
    | "cursor"                                { YParseKindValue(&$$, YTOK_CURSOR); }
    | "font"                                  { YParseKindValue(&$$, YTOK_FONT); }
    | "format"                                { YParseKindValue(&$$, YTOK_FORMAT); }
    | "function"                              { YParseKindValue(&$$, YTOK_FUNCTION); }
    | "source"                                { YParseKindValue(&$$, YTOK_SOURCE); }
    | "target"                                { YParseKindValue(&$$, YTOK_TARGET); }
    | "tile"                                  { YParseKindValue(&$$, YTOK_TILE); }
    | "text"                                  { YParseKindValue(&$$, YTOK_TEXT); }
    | "message"                               { YParseKindValue(&$$, YTOK_MESSAGE); }
    | "variable"                              { YParseKindValue(&$$, YTOK_VARIABLE); }
    | "application"                           { YParseKindValue(&$$, YTOK_APPLICATION); }
    | "rule"                                  { YParseKindValue(&$$, YTOK_RULE); }
    | "dialog"                                { YParseKindValue(&$$, YTOK_DIALOG); }
    | "module"                                { YParseKindValue(&$$, YTOK_MODULE); }
    | "import"                                { YParseKindValue(&$$, YTOK_IMPORT); }
    ;

/* --- resources ------------------------------------------------------------------------ */

accelerator_def: accelerator_head reposid_opt accelerator_body { DO(YParsePop(ctx)); } ;
accelerator_body
    : open_scope accelerator_entry ';'
    | open_scope '{' accelerator_list '}'
    ;
accelerator_list
    : accelerator_list index_label accelerator_entry ';'
    | %empty
    ;
accelerator_head
    : "accelerator" IDENT
        { DO(YParseResourceHead(ctx, &YAcceleratorClassRec, $2.ident)); }
    ;
accelerator_entry: modifier_list accelerator_key { DO(YParseAccelStore(ctx, $1.n, &$2)); } ;
modifier_list
    : modifier_list MODKEY '+'                { $$.n = $1.n | $2.tok.number; }
    | %empty                                  { $$.n = 0; }
    ;
accelerator_key
    : IDENT                                   { $$ = $1; $$.n = 5; }
    | STRINGLIT                               { $$ = $1; $$.n = 4; }
    | CHARCONST                               { $$ = $1; $$.n = 2; }
    | '&'                                     { $$.n = 1; }
    ;

color_def: color_head reposid_opt color_body  { DO(YParsePop(ctx)); } ;
color_body
    : open_scope color_entry
    | open_scope '{' color_list '}'
    ;
color_list
    : color_list index_label color_entry
    | %empty
    ;
color_head
    : "color" IDENT
        { DO(YParseResourceHead(ctx, &YColorClassRec, $2.ident)); }
    ;
color_entry: color_spec_list ';'              { DO(YParseColorStore(ctx)); } ;
color_spec_list
    : color_spec_list ',' color_spec
    | color_spec
    ;
color_spec: color_value | grey_value | mono_value | alpha_spec ;
alpha_mark: %empty                            { YParseColorKind(ctx, YCOLOR_ALPHA); } ;
alpha_spec: "alpha" alpha_mark '(' alpha_setting_list ')' ;
alpha_setting_list
    : alpha_setting
    | alpha_setting_list ',' alpha_setting
    | %empty
    ;
alpha_setting: alpha_setting_name ASSIGN on_off { YParseAlphaSetting(ctx, $1.n, $3.n); } ;
alpha_setting_name
    : "dimmed"                                { $$.n = 0; }
    | "blinking"                              { $$.n = 2; }
    | "underlined"                            { $$.n = 4; }
    | "reverse"                               { $$.n = 6; }
    ;
on_off
    : "on"                                    { $$.n = 1; }
    | "off"                                   { $$.n = 2; }
    ;
color_value
    : STRINGLIT                               { YParseColorName(ctx, $1.tok.text); }
    | "rgb" '(' NUMBER ',' NUMBER ',' NUMBER ')'
        { DO(YParseColorRgb(ctx, $3.tok.number, $5.tok.number, $7.tok.number)); }
    | "hls" '(' NUMBER ',' NUMBER ',' NUMBER ')'
        { DO(YParseColorHls(ctx, $3.tok.number, $5.tok.number, $7.tok.number)); }
    ;
grey_value: "grey" '(' NUMBER ')'             { YParseColorGrey(ctx, $3.tok.number); } ;
mono_value
    : "black"                                 { YParseColorMono(ctx, 0); }
    | "white"                                 { YParseColorMono(ctx, 1); }
    ;

transfer_def: transfer_head reposid_opt transfer_item { DO(YParsePop(ctx)); } ;
transfer_item
    : open_scope '{' transfer_entries '}'
    | transfer_attr transfer_value_list transfer_value ';' { DO(YParseTransferValue(ctx, &$3)); }
    ;
transfer_head
    : "source" IDENT
        { DO(YParseResourceHead(ctx, &YSourceClassRec, $2.ident)); }
    | "target" IDENT
        { DO(YParseResourceHead(ctx, &YTargetClassRec, $2.ident)); }
    ;
transfer_entries
    : transfer_entries index_label transfer_entry
    | %empty
    ;
transfer_entry: transfer_items | ';' ;
transfer_items
    : transfer_items transfer_item
    | %empty
    ;
transfer_attr: ATTRNAME                       { ctx->transferAttr = $1.tok.number; } ;
transfer_value_list
    : transfer_value_list transfer_value ','  { DO(YParseTransferValue(ctx, &$2)); }
    | %empty
    ;
transfer_value
    : ENUMNAME                                { YParseValueOf(ctx, &$$, DT_enum, &$1); }
    | STRINGLIT                               { YParseValueOf(ctx, &$$, DT_string, &$1); }
    ;

font_def: font_head reposid_opt font_body     { DO(YParsePop(ctx)); } ;
font_body
    : open_scope font_entry ';'
    | open_scope '{' font_list '}'
    ;
font_list
    : font_list index_label font_entry ';'
    | %empty
    ;
font_head
    : "font" IDENT
        { DO(YParseResourceHead(ctx, &YFontClassRec, $2.ident)); }
    ;
font_entry: font_spec font_offset             { DO(YParseFontStore(ctx)); } ;
font_spec
    : STRINGLIT                               { YParseFontSpec(ctx, $1.tok.text, 0, 0, 1); }
    | STRINGLIT ',' NUMBER
        { YParseFontSpec(ctx, $1.tok.text, $3.tok.number, 0, 2); }
    | STRINGLIT ',' NUMBER ',' font_styles
        { YParseFontSpec(ctx, $1.tok.text, $3.tok.number, $5.n, 2); }
    ;
font_styles
    : font_styles '+' FONTSTYLE               { $$.n = $1.n | $3.tok.number; }
    | FONTSTYLE                               { $$.n = $1.tok.number; }
    ;
font_offset
    : 'x' ASSIGN size_expr 'y' ASSIGN size_expr { YParseFontOffset(ctx, &$3, &$6); }
    | 'x' ASSIGN size_expr                    { YParseFontOffset(ctx, &$3, nullptr); }
    | 'y' ASSIGN size_expr                    { YParseFontOffset(ctx, nullptr, &$3); }
    | %empty                                  { YParseFontOffset(ctx, nullptr, nullptr); }
    ;
size_expr
    : '*' NUMBER '%' signed_number            { $$.n = $2.tok.number; $$.m = $4.n; }
    | '*' NUMBER '%'                          { $$.n = $2.tok.number; $$.m = 0; }
    | signed_number                           { $$.n = 100; $$.m = $1.n; }
    ;
signed_number
    : '+' NUMBER                              { $$.n = $2.tok.number; }
    | '-' NUMBER                              { $$.n = -$2.tok.number; }
    ;

format_def: format_head reposid_opt format_body { DO(YParsePop(ctx)); } ;
format_body
    : open_scope format_entry ';'
    | open_scope '{' format_list '}'
    | open_scope ';'
    ;
format_list
    : format_list index_label format_entry ';'
    | %empty
    ;
format_head
    : "format" IDENT
        { DO(YParseResourceHead(ctx, &YFormatClassRec, $2.ident)); }
    ;
format_entry
    : STRINGLIT                               { DO(YParseFormatStore(ctx, $1.tok.text, nullptr)); }
    | STRINGLIT path                          { DO(YParseFormatStore(ctx, $1.tok.text, &$2)); }
    | STRINGLIT repos_ref                     { DO(YParseFormatStore(ctx, $1.tok.text, &$2)); }
    ;

tile_def: tile_head reposid_opt tile_body     { DO(YParsePop(ctx)); } ;
tile_body
    : open_scope tile_entry ';'
    | open_scope '{' tile_list '}'
    ;
tile_list
    : tile_list index_label tile_entry ';'
    | %empty
    ;
tile_head
    : "tile" IDENT
        { DO(YParseResourceHead(ctx, &YTileClassRec, $2.ident)); }
    ;
tile_entry
    : STRINGLIT                               { DO(YParseTileName(ctx, $1.tok.text)); }
    | picture_size picture_rows               { DO(YParseTileStore(ctx)); }
    ;
picture_size
    : NUMBER ',' NUMBER
        { DO(YParsePictureSize(ctx, YPIC_TILE, $1.tok.number, $3.tok.number)); }
    ;
picture_rows
    : %empty
    | picture_rows ',' STRINGLIT              { YParsePictureRow(ctx, YPIC_TILE, $3.tok.text); }
    ;

message_def
    : message_head reposid_opt message_params open_scope message_body
        { DO(YParsePop(ctx)); }
    ;
message_body
    : message_text ';'
    | ';'
    | '{' message_list '}'
    ;
message_list
    : message_list index_label message_text ';'
    | %empty
    ;
message_head
    : "message" IDENT
        { DO(YParseResourceHead(ctx, &YMessageClassRec, $2.ident)); }
    ;
message_text: STRINGLIT                       ;
message_params
    : '(' message_param_list ')'
    | '(' ')'
    | %empty
    ;
message_param_list
    : message_param_list ',' message_param
    | message_param
    ;
message_param: DATATYPENAME ident_opt         { DO(YParseMessageParam(ctx, $1.tok.number, &$2)); } ;

cursor_def: cursor_head reposid_opt cursor_body { DO(YParsePop(ctx)); } ;
cursor_body
    : open_scope cursor_entry ';'
    | open_scope '{' cursor_list '}'
    ;
cursor_list
    : cursor_list index_label cursor_entry ';'
    | %empty
    ;
cursor_head
    : "cursor" IDENT
        { DO(YParseResourceHead(ctx, &YCursorClassRec, $2.ident)); }
    ;
cursor_entry
    : STRINGLIT                               { DO(YParseCursorName(ctx, $1.tok.text)); }
    | cursor_size cursor_rows                 { DO(YParseCursorStore(ctx)); }
    ;
cursor_size
    : NUMBER ',' NUMBER
        { DO(YParsePictureSize(ctx, YPIC_CURSOR, $1.tok.number, $3.tok.number)); }
    ;
cursor_rows
    : %empty
    | cursor_rows ',' STRINGLIT               { YParsePictureRow(ctx, YPIC_CURSOR, $3.tok.text); }
    ;

/* --- texts and variables -------------------------------------------------------------- */

text_def: "text" text_name reposid_opt nlscat_opt text_body { DO(YParsePop(ctx)); } ;
text_name: ident_opt STRINGLIT                { DO(YParseTextName(ctx, &$1, $2.tok.text)); } ;
nlscat_opt
    : "nlscat" '(' NUMBER ')'                 { DO(YParseTextNls(ctx, -1, $3.tok.number)); }
    | %empty
    ;
text_body
    : ';'
    | '{' text_list '}'
    ;
text_list
    : text_list text_entry text_reposid_opt ';'
    | %empty
    ;
text_reposid_opt
    : "reposid" '(' STRINGLIT ')'             { DO(YParseTextReposId(ctx, $3.tok.text)); }
    | %empty
    ;
text_entry
    : NUMBER ':' STRINGLIT
        { DO(YParseTextEntry(ctx, $1.tok.number, $3.tok.text)); }
    | NUMBER ':' "nlscat" '(' NUMBER ')'
        { DO(YParseTextNls(ctx, $1.tok.number, $5.tok.number)); }
    ;

variable_decl: config_opt variable_kind variable_type variable_list ';' ;
variable_kind
    : "variable"                              { ctx->varConstant = 0; }
    | "constant"                              { ctx->varConstant = 1; }
    ;
variable_list
    : variable_name variable_mark reposid_opt variable_init_opt { DO(YParsePop(ctx)); }
    | variable_list ',' variable_name variable_mark reposid_opt variable_init_opt
        { DO(YParsePop(ctx)); }
    ;
variable_mark: %empty                         { DO(YParseVariableMark(ctx)); } ;
config_opt
    : %empty                                  { ctx->varConfig = 0; }
    | "config"                                { ctx->varConfig = 1; }
    ;
variable_type: DATATYPENAME                   { ctx->varType = $1.tok.number; } ;
variable_name: IDENT                          { DO(YParseVariableName(ctx, $1.ident)); } ;
variable_init_opt
    : ASSIGN value                            { DO(YParseVariableInit(ctx, &$2)); }
    | %empty
    ;

/* --- functions (their actions: YParseFunc*) ------------------------------------------- */

function_def: "function" function_head reposid_opt function_body { DO(YParseFuncEnd(ctx)); } ;
function_body
    : ';'
    | '{' body_mark statements '}'            { (void)$2; DO(YParseBodyEnd(ctx, &$3)); }
    ;
body_mark: %empty                             { YParseNode(&$$, 0); DO(YParseBodyMark(ctx)); } ;
function_head
    : function_kind function_name '(' param_list ')' for_events_opt alias_opt
        { DO(YParseFuncHead(ctx)); }
    ;
function_kind
    : language_opt "canvasfunc"               { YParseFuncKind(ctx, 3, DT_void); }
    | language_opt "formatfunc"               { YParseFuncKind(ctx, 4, DT_void); }
    | language_opt "callback"                 { YParseFuncKind(ctx, 2, DT_void); }
    | language_opt "contentfunc"              { YParseFuncKind(ctx, 5, DT_void); }
    | language_opt "spinfunc"                 { YParseFuncKind(ctx, 6, DT_void); }
    | language_opt DATATYPENAME               { YParseFuncKind(ctx, 1, $2.tok.number); }
    | language_opt                            { YParseFuncKind(ctx, 1, DT_void); }
    ;
language_opt
    : "c"                                     { YParseFuncLanguage(ctx, 2); }
    | "pascal"                                { YParseFuncLanguage(ctx, 3); }
    | "fortran"                               { YParseFuncLanguage(ctx, 4); }
    | "cobol" "cancel"                        { YParseFuncLanguage(ctx, 6); }
    | "cobol"                                 { YParseFuncLanguage(ctx, 5); }
    | %empty                                  { YParseFuncLanguage(ctx, 1); }
    ;
function_name: IDENT                          { DO(YParseFuncName(ctx, $1.ident)); } ;
param_list
    : param_list ',' param
    | param
    | %empty
    ;
param
    : DATATYPENAME array_size_opt param_name_opt param_direction
        { DO(YParseFuncParam(ctx, $1.tok.number, $2.n, &$3, $4.n)); }
    | CLASSNAME object_path param_direction   { DO(YParseFuncRecordParam(ctx, &$1, &$2, $3.n)); }
    ;
param_direction
    : %empty                                  { $$.n = 1; }
    | "input"                                 { $$.n = 1; }
    | "output"                                { $$.n = 2; }
    | "input" "output"                        { $$.n = 3; }
    | "output" "input"                        { $$.n = 3; }
    ;
for_events_opt
    : "for" event_word_list
    | %empty
    ;
event_word_list
    : event_word_list ',' event_word_item     { DO(YParseFuncEvent(ctx, &$3)); }
    | event_word_item                         { DO(YParseFuncEvent(ctx, &$1)); }
    ;
event_word_item: event_word ;
alias_opt: alias_clause ;
alias_clause
    : "alias" STRINGLIT                       { YParseFuncAlias(ctx, $2.tok.text); }
    | %empty
    ;

/* --- objects and items ---------------------------------------------------------------- */

application_def: "application" application_name reposid_opt '{' items '}' { DO(YParsePop(ctx)); } ;
application_name: ident_opt                   { DO(YParseApplication(ctx, &$1)); } ;
class_word: CLASSNAME                         { $$ = $1; } ;
object_def
    : default_head '{' items '}'              { DO(YParsePop(ctx)); }
    | model_head '{' items '}'                { DO(YParsePop(ctx)); }
    | object_head '{' items '}'               { DO(YParsePop(ctx)); }
    ;
default_head: "default" class_word ident_opt  { DO(YParseObjectHead(ctx, 1, &$2, nullptr, nameOf($3))); } ;
model_head
    : "model" class_word ident_opt            { DO(YParseObjectHead(ctx, 2, &$2, nullptr, nameOf($3))); }
    | "model" path ident_opt                  { DO(YParseObjectHead(ctx, 2, nullptr, &$2, nameOf($3))); }
    ;
/* The class word and the name are read here without class_word and ident_opt: a file has
 * an object head for nearly every object. */
object_head
    : CLASSNAME IDENT                         { DO(YParseObjectHead(ctx, 3, &$1, nullptr, $2.ident)); }
    | CLASSNAME                               { DO(YParseObjectHead(ctx, 3, &$1, nullptr, nullptr)); }
    | path ident_opt                          { DO(YParseObjectHead(ctx, 3, nullptr, &$1, nameOf($2))); }
    ;
ident_opt
    : IDENT                                   { $$ = $1; $$.n = 1; }
    | %empty                                  { $$.n = 0; $$.ident = ""; }
    ;
param_name_opt
    : ident                                   { $$ = $1; }
    | %empty                                  { $$.ident = ""; }
    ;
child_kind_opt: "child" | "menu" | %empty ;
items
    : items item
    | %empty
    ;
child_path: path_steps                        { DO(YParseChildPath(ctx)); } ;
value_end
    : value_assign                            { $$ = $1; }
    | ';'                                     { YParseValueVoid(&$$); }
    ;
value_assign
    : value ';'                               { $$ = $1; }
    | ASSIGN value ';'                        { $$ = $2; }
    ;
item
    : item_prefix ATTRNAME value_assign
        { DO(YParseAttrItem(ctx, $2.tok.number, nullptr, &$3)); }
    | item_prefix ATTRNAME index value_assign { DO(YParseAttrItem(ctx, $2.tok.number, &$3, &$4)); }
    | comments export_opt object_head '{' items '}' { DO(YParseChildEnd(ctx, $2.n)); }
    | comments export_opt child_word object_head '{' items '}' { DO(YParseChildEnd(ctx, $2.n)); }
    | comments export_opt child_path '{' items '}' { DO(YParseChildEnd(ctx, $2.n)); }
    | comments use_clause ';'
    | user_attr_head user_attr_rest
    | user_attr_head user_attr_options user_attr_rest
    | target_prefix ASSIGN value ';'          { DO(YParseTargetAssign(ctx, &$3)); }
    | target_prefix shadows_word object_path ATTRNAME index_opt ';'
        { DO(YParseTargetShadow(ctx, $2.n, &$3, $4.tok.number, &$5)); }
    | target_prefix shadows_word attr_path ';' { DO(YParseTargetShadowMember(ctx, $2.n, &$3)); }
    | comments export_opt rule_def            { DO(YParseExportClosed(ctx, $2.n)); }
    | comments export_opt function_def        { DO(YParseExportClosed(ctx, $2.n)); }
    | WORD                                    { YParseUnknownWord(ctx, $1.tok.text, &yychar); }
    ;
child_word: "child" | "menu" ;
use_clause: "use" child_kind_opt path         { DO(YParseUse(ctx, &$3)); } ;
/* A user attribute's value: value_end written out, as user attributes are many. */
user_attr_rest
    : simple_value ';'                        { DO(YParseUserValue(ctx, &$1)); }
    | index_pair ';'                          { DO(YParseUserValue(ctx, &$1)); }
    | ASSIGN simple_value ';'                 { DO(YParseUserValue(ctx, &$2)); }
    | ASSIGN index_pair ';'                   { DO(YParseUserValue(ctx, &$2)); }
    | ';'                                     { YParseValueVoid(&$$); DO(YParseUserValue(ctx, &$$)); }
    | '[' NUMBER ']' value_end
        { DO(YParseUserCount(ctx, DT_integer, $2.tok.number, &$4)); }
    | '[' DATATYPENAME ']' value_end
        { DO(YParseUserCount(ctx, DT_type, $2.tok.number, &$4)); }
    | shadows_word object_path ATTRNAME index_opt ';'
        { DO(YParseUserShadow(ctx, $1.n, &$2, $3.tok.number, &$4)); }
    | shadows_word attr_path ';'              { DO(YParseUserShadowMember(ctx, $1.n, &$2)); }
    ;
shadows_word
    : "shadows"                               { $$.n = 0; }
    | "shadows" "instance"                    { $$.n = 1; }
    ;
user_attr_head
    : DATATYPENAME IDENT                      { DO(YParseUserHead(ctx, $1.tok.number, 0, $2.ident)); }
    | DATATYPENAME '[' NUMBER ']' IDENT
        { DO(YParseUserHead(ctx, $1.tok.number, $3.tok.number, $5.ident)); }
    ;
user_attr_options
    : user_attr_convformat
    | user_attr_reposid
    | user_attr_convformat user_attr_reposid
    ;
user_attr_reposid
    : "reposid" '(' STRINGLIT ')'
        { DO(YParseUserString(ctx, YA_repos_id, $3.tok.text)); }
    ;
user_attr_convformat
    : "convformat" '(' STRINGLIT ')'
        { DO(YParseUserString(ctx, YA_convformat, $3.tok.text)); }
    ;
index
    : index_pair                              { $$ = $1; }
    | '[' simple_value ']'                    { $$ = $2; }
    ;
index_opt
    : index                                   { $$ = $1; }
    | %empty                                  { YParseValueVoid(&$$); }
    ;
index_pair
    : '[' NUMBER ',' NUMBER ']'
        { YParseIndexPair(&$$, $2.tok.number, $4.tok.number); }
    ;
value
    : simple_value                            { $$ = $1; }
    | index_pair                              { $$ = $1; }
    ;
simple_value
    : NUMBER                                  { YParseValueOf(ctx, &$$, DT_integer, &$1); }
    | '-' NUMBER
        { YParseValueOf(ctx, &$$, DT_integer, &$2); $$.v.i = -$$.v.i; }
    | STRINGLIT                               { YParseValueOf(ctx, &$$, DT_string, &$1); }
    | BOOLEAN                                 { YParseValueOf(ctx, &$$, DT_boolean, &$1); }
    | class_word                              { YParseValueOf(ctx, &$$, DT_class, &$1); }
    | kind_keyword                            { $$ = $1; }
    | attr_ref                                { $$ = $1; }
    | method_ref                              { $$ = $1; }
    | ENUMNAME                                { YParseValueOf(ctx, &$$, DT_enum, &$1); }
    | event_word                              { $$ = $1; }
    | DATATYPENAME                            { YParseValueOf(ctx, &$$, DT_type, &$1); }
    | object_path                             { DO(YParsePathValue(ctx, &$$, &$1)); }
    | "null"                                  { YParseValueOf(ctx, &$$, DT_instance, nullptr); }
    | "nothing"                               { YParseValueVoid(&$$); }
    ;

/* --- rules (their actions: YParseRule*, YParseEvent*) ------------------------------------ */

rule_def
    : rule_start rule_head rule_params_opt reposid_opt rule_body_opt
        { (void)$2; DO(YParseRuleEnd(ctx)); }
    ;
rule_start: %empty                            { YParseCommentHold(ctx); } ;
rule_body_opt
    : rule_body
    | ';'                                     { DO(YParseRuleNoBody(ctx)); }
    ;
rule_head: event_rule_head | named_rule_head ;
event_rule_head: on_clause event_rule_rest ;
named_rule_head: "rule" rule_type_opt rule_name named_rule_mark ;
on_clause
    : "on" target_prefix CHANGEDEVENT         { DO(YParseOnRule(ctx, 1, &$3, nullptr)); }
    | "on" event_source_opt event_spec        { DO(YParseOnRule(ctx, 0, &$3, nullptr)); }
    | "on" attr_path CHANGEDEVENT             { DO(YParseOnRule(ctx, 2, &$3, &$2)); }
    ;
event_source_opt
    : event_source                            { DO(YParseEventRuleSource(ctx, &$1)); }
    | %empty                                  { YParseEventRuleNoSource(ctx); }
    ;
event_rule_rest
    : event_rule_mark more_events before_after_opt { (void)$1; DO(YParseEventRuleRest(ctx)); }
    ;
event_spec
    : EVENTNAME                               { DO(YParseEventSpec(ctx, &$$, $1.tok.number, nullptr)); }
    | KEYEVENT event_source                   { DO(YParseEventKey(ctx, &$$, $1.tok.number, &$2)); }
    | KEYEVENT repos_ref                      { DO(YParseEventSpec(ctx, &$$, $1.tok.number, &$2)); }
    | EXTEVENT simple_value                   { DO(YParseEventSpec(ctx, &$$, $1.tok.number, &$2)); }
    | ATTRNAME CHANGEDEVENT
        { YParseValueOf(ctx, &$1, DT_attribute, &$1); DO(YParseEventSpec(ctx, &$$, $2.tok.number, &$1)); }
    ;
more_events
    : more_events ',' event_spec_item         { DO(YParseEventAdd(ctx, &$3)); }
    | %empty
    ;
event_spec_item
    : event_spec                              { $$ = $1; }
    | dot_ident CHANGEDEVENT
        { DO(YParseEventChanged(ctx, &$$, $2.tok.number, $1.ident)); }
    ;
named_rule_mark: rule_mark                    { DO(YParseNamedRuleMark(ctx)); } ;
event_rule_mark: rule_mark                    { YParseNode(&$$, 0); DO(YParseEventRuleMark(ctx)); } ;
rule_mark: %empty                             { DO(YParseRuleMark(ctx)); } ;
rule_type_opt
    : DATATYPENAME                            { YParseRuleType(ctx, $1.tok.number); }
    | %empty                                  { YParseRuleType(ctx, DT_void); }
    ;
rule_name
    : IDENT                                   { DO(YParseRuleName(ctx, $1.ident)); }
    | path colon_ident                        { DO(YParseMethodName(ctx, &$1, $2.ident)); }
    ;
rule_params_opt
    : '(' rule_param_list ')'
    | '(' ')'
    | %empty
    ;
rule_param_list
    : rule_param_list ',' rule_param
    | rule_param
    ;
rule_param
    : DATATYPENAME IDENT param_direction
        { DO(YParseRuleParam(ctx, $1.tok.number, $2.ident, $3.n)); }
    ;
before_after_opt
    : "before"                                { YParseEventWhen(ctx, YREV_BEFORE); }
    | "after"                                 { YParseEventWhen(ctx, YREV_AFTER); }
    | %empty
    ;
rule_body: precondition_opt '{' statements '}' { DO(YParseRuleBody(ctx, &$1, &$3)); } ;
precondition_opt
    : "if" '(' expr ')'                       { $$ = $3; }
    | %empty                                  { YParseNode(&$$, 0); }
    ;

/* --- statements and expressions: every value is a rule-tree node offset ($$.n) ----------- */

local_init_opt
    : ASSIGN expr                             { $$ = $2; }
    | %empty                                  { YParseNode(&$$, 0); }
    ;
local_var_list
    : local_var
    | local_var_list ',' local_var
    ;
local_var: local_var_name local_init_opt      { DO(YParseLocal(ctx, &$1, &$2)); } ;
local_var_name: IDENT                         { DO(YParseLocalName(ctx, &$$, $1.ident)); } ;
local_decl_head
    : statement_comments "variable" DATATYPENAME { YParseLocalType(ctx, &$1, $3.tok.number); }
    ;
local_decl: local_decl_head local_var_list ';' ;
statements
    : local_decl statements                   { $$ = $2; }
    | statement_seq                           { $$ = $1; }
    ;
statement_comments: comments                  { DO(YParseStatementComment(ctx, &$$)); } ;
statement_seq: statement_comments statement   { DO(YParseCommented(ctx, &$$, &$1, &$2)); } ;
statement
    : operand ASSIGN expr ';' statement_seq   { DO(YParseAssign(ctx, &$$, &$1, &$3, &$5)); }
    | "if" expr "then" statement_seq "else" statement_seq endif_word statement_seq
        { DO(YParseIf(ctx, &$$, YN_IF, &$2, &$4, &$6, &$8)); }
    | "if" expr "then" statement_seq endif_word statement_seq
        { DO(YParseIf(ctx, &$$, YN_IF, &$2, &$4, nullptr, &$6)); }
    | "if" expr "then" statement_seq "elseif" elseif_rest statement_seq
        { DO(YParseIf(ctx, &$$, YN_IF, &$2, &$4, &$6, &$7)); }
    | "while" expr "do" statement_seq endwhile_word statement_seq
        { DO(YParseWhile(ctx, &$$, &$2, &$4, &$6)); }
    | "for" operand ASSIGN expr "to" expr "step" expr "do" statement_seq endfor_word statement_seq
        { DO(YParseFor(ctx, &$$, &$2, &$4, &$6, &$8, &$10, &$12)); }
    | "for" operand ASSIGN expr "to" expr "do" statement_seq endfor_word statement_seq
        { DO(YParseFor(ctx, &$$, &$2, &$4, &$6, nullptr, &$8, &$10)); }
    | "case" expr case_arms endcase_word statement_seq { DO(YParseCase(ctx, &$$, &$2, &$3, &$5)); }
    | "trace" expr ';' statement_seq          { DO(YParseSimple(ctx, &$$, YN_TRACE, &$2, &$4)); }
    | "print" expr ';' statement_seq          { DO(YParseSimple(ctx, &$$, YN_PRINT, &$2, &$4)); }
    | "perform" expr ';' statement_seq        { DO(YParseSimple(ctx, &$$, YN_CALLSTMT, &$2, &$4)); }
    | "return" expr ';' statement_seq         { DO(YParseSimple(ctx, &$$, YN_RETURN, &$2, &$4)); }
    | "return" ';' statement_seq              { DO(YParseSimple(ctx, &$$, YN_RETURN, nullptr, &$3)); }
    | call ';' statement_seq                  { DO(YParseAssign(ctx, &$$, nullptr, &$1, &$3)); }
    | method_call ';' statement_seq           { DO(YParseAssign(ctx, &$$, nullptr, &$1, &$3)); }
    | sql_statement ';' statement_seq         { DO(YParseSqlStatement(ctx, &$$, &$1, &$3)); }
    | %empty                                  { YParseNode(&$$, 0); }
    ;
elseif_rest
    : expr "then" statement_seq "elseif" elseif_rest
        { DO(YParseIf(ctx, &$$, YN_ELSEIF, &$1, &$3, &$5, nullptr)); }
    | expr "then" statement_seq "else" statement_seq endif_word
        { DO(YParseIf(ctx, &$$, YN_ELSEIF, &$1, &$3, &$5, nullptr)); }
    | expr "then" statement_seq endif_word
        { DO(YParseIf(ctx, &$$, YN_ELSEIF, &$1, &$3, nullptr, nullptr)); }
    ;
case_arms
    : "in" case_labels ':' statement_seq case_arms { DO(YParseArm(ctx, &$$, &$2, &$4, &$5)); }
    | "otherwise" ':' statement_seq           { DO(YParseOtherwise(ctx, &$$, &$3)); }
    | %empty                                  { YParseNode(&$$, 0); }
    ;
case_labels
    : expr ',' case_labels                    { DO(YParseCaseLabel(ctx, &$$, &$1, nullptr, &$3)); }
    | expr DOTDOT expr ',' case_labels        { DO(YParseCaseLabel(ctx, &$$, &$1, &$3, &$5)); }
    | expr                                    { DO(YParseCaseLabel(ctx, &$$, &$1, nullptr, nullptr)); }
    | expr DOTDOT expr                        { DO(YParseCaseLabel(ctx, &$$, &$1, &$3, nullptr)); }
    ;
endif_word: "endif" semicolon_opt | "end" semicolon_opt ;
endfor_word: "endfor" semicolon_opt | "end" semicolon_opt ;
endwhile_word: "endwhile" semicolon_opt | "end" semicolon_opt ;
endcase_word: "endcase" semicolon_opt | "end" semicolon_opt ;
semicolon_opt: ';' | %empty ;
sql_statement: sql_pieces                     { DO(YParseSqlEnd(ctx, &$$)); } ;
sql_pieces
    : sql_pieces '(' expr ')' sql_piece       { DO(YParseSqlHost(ctx, &$3)); }
    | sql_piece                               { DO(YParseSqlStart(ctx)); }
    ;
sql_piece
    : SQLTEXT                                 { YParseSqlPiece(ctx, &$1, 0); }
    | SQLTEXT_DOLLAR                          { YParseSqlPiece(ctx, &$1, 1); }
    ;
comments
    : comments COMMENT                        { DO(YParseComment(ctx, $2.tok.text)); }
    | %empty                                  { YParseCommentReset(ctx); }
    ;
array_size_opt
    : %empty                                  { $$.n = 0; }
    | '[' NUMBER ']'                          { $$.n = $2.tok.number; }
    ;
operand_index_opt
    : %empty                                  { YParseNode(&$$, 0); }
    | '[' expr ']'                            { $$ = $2; }
    | '[' expr ',' expr ']'                   { DO(YParsePair(ctx, &$$, &$2, &$4)); }
    ;
operand_index
    : '[' expr_term ']'                       { $$ = $2; }
    | '[' expr ',' expr ']'                   { DO(YParsePair(ctx, &$$, &$2, &$4)); }
    ;
operand
    : '(' expr ')'                            { $$ = $2; }
    | call
    | method_call
    | operand ATTRNAME operand_index_opt      { DO(YParseAttr(ctx, &$$, &$1, $2.tok.number, &$3)); }
    | "null"                                  { DO(YParseConst(ctx, &$$, DT_instance, 0)); }
    | "nothing"                               { DO(YParseConst(ctx, &$$, DT_void, 0)); }
    | "this"                                  { DO(YParseLeaf(ctx, &$$, YN_THIS)); }
    | "thisevent"                             { DO(YParseLeaf(ctx, &$$, YN_THISEVENT)); }
    | "setup"                                 { DO(YParseLeaf(ctx, &$$, YN_SETUP)); }
    | "clipboard"                             { DO(YParseLeaf(ctx, &$$, YN_CLIPBOARD)); }
    | "n"                                     { DO(YParseLeaf(ctx, &$$, YN_SQLROW)); }
    | IDENT                                   { DO(YParseIdent(ctx, &$$, $1.ident)); }
    | repos_ref
    | operand dot_step                        { DO(YParseDotStep(ctx, &$$, &$1, $2.ident)); }
    | operand '.' ident '[' NUMBER ']'
        { DO(YParseDotIndex(ctx, &$$, &$1, $3.ident, $5.tok.number)); }
    | operand dot_ident '[' NUMBER ']'
        { DO(YParseDotIndex(ctx, &$$, &$1, $2.ident, $4.tok.number)); }
    | operand '.' '[' NUMBER ']'              { DO(YParseDotNumber(ctx, &$$, &$1, $4.tok.number)); }
    | operand '.' ident COLONBRACKET NUMBER ']'
        { DO(YParseDotObject(ctx, &$$, &$1, $3.ident, $5.tok.number)); }
    | operand dot_ident COLONBRACKET NUMBER ']'
        { DO(YParseDotObject(ctx, &$$, &$1, $2.ident, $4.tok.number)); }
    | operand '.' COLONBRACKET NUMBER ']'     { DO(YParseDotObject(ctx, &$$, &$1, "", $4.tok.number)); }
    | operand dot_ident operand_index         { DO(YParseMember(ctx, &$$, &$1, $2.ident, &$3)); }
    | "fail" '(' operand ASSIGN expr ')'      { DO(YParseFail(ctx, &$$, &$3, &$5)); }
    | "fail" '(' expr ')'                     { DO(YParseFail(ctx, &$$, nullptr, &$3)); }
    ;
repos_ref: "reposref" '(' repos_args_opt ')'  { DO(YParseReposRef(ctx, &$$)); } ;
repos_args_opt
    : repos_args
    | %empty
    ;
repos_args
    : repos_args ',' value                    { YParseDropValue(ctx, &$3); }
    | value                                   { YParseDropValue(ctx, &$1); }
    ;
expr
    : expr_term                               { $$ = $1; }
    | NUMBER                                  { DO(YParseConst(ctx, &$$, DT_integer, $1.tok.number)); }
    ;
expr_term
    : operand                                 { $$ = $1; DO(YParseOperandNode(ctx, &$$)); }
    | expr '+' expr                           { DO(YParseBinary(ctx, &$$, 73, &$1, &$3)); }
    | expr '-' expr                           { DO(YParseBinary(ctx, &$$, 74, &$1, &$3)); }
    | expr '*' expr                           { DO(YParseBinary(ctx, &$$, 75, &$1, &$3)); }
    | expr '/' expr                           { DO(YParseBinary(ctx, &$$, 76, &$1, &$3)); }
    | expr '%' expr                           { DO(YParseBinary(ctx, &$$, 77, &$1, &$3)); }
    | expr LESS expr                          { DO(YParseBinary(ctx, &$$, 81, &$1, &$3)); }
    | expr LESSEQUAL expr                     { DO(YParseBinary(ctx, &$$, 82, &$1, &$3)); }
    | expr ISEQUAL expr                       { DO(YParseBinary(ctx, &$$, 83, &$1, &$3)); }
    | expr NOTEQUAL expr                      { DO(YParseBinary(ctx, &$$, 84, &$1, &$3)); }
    | expr GREATEREQUAL expr                  { DO(YParseBinary(ctx, &$$, 86, &$1, &$3)); }
    | expr GREATER expr                       { DO(YParseBinary(ctx, &$$, 85, &$1, &$3)); }
    | expr "and" expr                         { DO(YParseBinary(ctx, &$$, 89, &$1, &$3)); }
    | expr "or" expr                          { DO(YParseBinary(ctx, &$$, 90, &$1, &$3)); }
    | '-' expr %prec UMINUS                   { DO(YParseUnary(ctx, &$$, YOP_MINUS, &$2)); }
    | "not" expr                              { DO(YParseUnary(ctx, &$$, YOP_NOT, &$2)); }
    | BOOLEAN                                 { DO(YParseConst(ctx, &$$, DT_boolean, $1.tok.number)); }
    | class_word
        { YParseValueOf(ctx, &$1, DT_class, &$1); DO(YParseValueConst(ctx, &$$, &$1)); }
    | kind_keyword                            { DO(YParseValueConst(ctx, &$$, &$1)); }
    | attr_ref                                { DO(YParseValueConst(ctx, &$$, &$1)); }
    | method_ref                              { DO(YParseValueConst(ctx, &$$, &$1)); }
    | event_word                              { DO(YParseValueConst(ctx, &$$, &$1)); }
    | ENUMNAME                                { DO(YParseConst(ctx, &$$, DT_enum, $1.tok.number)); }
    | DATATYPENAME                            { DO(YParseConst(ctx, &$$, DT_type, $1.tok.number)); }
    | '[' expr ',' expr ']'                   { DO(YParsePair(ctx, &$$, &$2, &$4)); }
    | STRINGLIT                               { DO(YParseTextConst(ctx, &$$, $1.tok.text)); }
    ;
call
    : operand '(' args_opt ')'                { DO(YParseCall(ctx, &$$, &$1, &$3)); }
    | BUILTIN '(' args_opt ')'                { DO(YParseBuiltin(ctx, &$$, $1.tok.number, &$3)); }
    | BUILTIN                                 { DO(YParseBuiltin(ctx, &$$, $1.tok.number, nullptr)); }
    ;
method_call
    : operand method_ref '(' args_opt ')'     { DO(YParseMethodCall(ctx, &$$, &$1, &$2, &$4)); }
    ;
args_opt
    : args                                    { $$ = $1; }
    | %empty                                  { YParseArgsNone(&$$); }
    ;
args
    : args ',' expr                           { DO(YParseArgsAdd(ctx, &$$, &$1, &$3)); }
    | expr                                    { YParseArgsFirst(&$$, &$1); }
    ;

/* --- paths -------------------------------------------------------------------------------- */

path: object_path                             { $$ = $1; } ;
event_source
    : path                                    { $$ = $1; $$.m = 0; }
    | "dialog"                                { YParseValueVoid(&$$); $$.m = 1; }
    | "module"                                { YParseValueVoid(&$$); $$.m = 2; }
    | "clipboard"                             { YParseValueVoid(&$$); $$.m = 3; }
    ;
path_base
    : ident                                   { DO(YParsePathStart(ctx, &$$, $1.ident)); }
    | object_path dot_step index_opt          { DO(YParsePathStep(ctx, &$$, &$1, $2.ident, &$3)); }
    | object_path '.' '[' NUMBER ']'
        { DO(YParsePathNumber(ctx, &$$, &$1, $4.tok.number)); }
    | object_path dot_step_opt COLONBRACKET NUMBER ']'
        { DO(YParsePathObject(ctx, &$$, &$1, &$2, $4.tok.number)); }
    ;
object_path: path_base                        { $$ = $1; } ;
attr_path: path_base                          { $$ = $1; } ;
path_steps
    : path_steps path_step
    | path_step
    ;
path_step
    : path_name_step                          { DO(YParseTargetStep(ctx, $1.ident, nullptr)); }
    | path_elem index                         { DO(YParseTargetStep(ctx, $1.ident, &$2)); }
    | path_elem COLONBRACKET NUMBER ']'
        { DO(YParseTargetNumber(ctx, $1.ident, $3.tok.number)); }
    ;
item_prefix
    : comments export_opt path_steps          { DO(YParsePrefixDone(ctx, $2.n, 1)); }
    | %empty                                  { YParsePrefixEmpty(ctx); }
    ;
target_prefix
    : comments export_opt path_steps          { DO(YParsePrefixDone(ctx, $2.n, 0)); }
    | %empty                                  { YParsePrefixEmpty(ctx); }
    ;
ident: IDENT                                  { $$ = $1; } ;
colon_ident: COLONIDENT                       { $$ = $1; } ;
dot_ident: DOTIDENT                           { $$ = $1; } ;
attr_ref
    : ATTRNAME                                { YParseValueOf(ctx, &$$, DT_attribute, &$1); }
    | dot_ident                               { DO(YParseLabelRef(ctx, &$$, DT_attribute, $1.ident)); }
    ;
method_ref
    : METHODNAME                              { YParseValueOf(ctx, &$$, DT_method, &$1); }
    | colon_ident                             { DO(YParseLabelRef(ctx, &$$, DT_method, $1.ident)); }
    ;
dot_step
    : '.' ident                               { $$ = $2; }
    | dot_ident                               { $$ = $1; }
    ;
dot_step_opt
    : dot_step                                { $$ = $1; $$.n = 1; }
    | '.'                                     { $$.n = 0; $$.ident = ""; }
    ;
path_name_step
    : '.' IDENT                               { $$ = $2; }
    | DOTIDENT                                { $$ = $1; }
    ;
path_elem
    : '.' ident_opt                           { $$ = $2; }
    | DOTIDENT                                { $$ = $1; }
    ;

/* --- replay events ------------------------------------------------------------------------ */

event_statement
    : event_target event_list ';' event_settings { YParseEventDone(ctx, 1); }
    | %empty                                  { YParseEventDone(ctx, 0); }
    ;
class_or_kind
    : class_word                              { YParseValueOf(ctx, &$$, DT_class, &$1); }
    | kind_keyword                            { $$ = $1; }
    ;
event_object_name: IDENT                      { DO(YParseEventDialog(ctx, $1.ident)); } ;
event_target: class_or_kind event_object_name target_prefix { DO(YParseEventTarget(ctx, &$1)); } ;
event_list
    : event_list event_word                   { YParseEventWord(ctx, &$2, 0); }
    | event_word                              { YParseEventWord(ctx, &$1, 1); }
    | event_word event_source
        { YParseEventWord(ctx, &$1, 1); DO(YParseEventSource(ctx, &$2)); }
    ;
event_settings
    : event_settings "pos" ASSIGN '(' NUMBER ',' NUMBER ')' ';'
        { YParseEventPos(ctx, $5.tok.number, $7.tok.number); }
    | event_settings DATATYPENAME ASSIGN value ';'
        { DO(YParseEventIndex(ctx, $2.tok.number, &$4)); }
    | event_settings ATTRNAME index_opt ASSIGN value ';'
        { YParseEventAttr(ctx, $2.tok.number, &$3, &$5); }
    | %empty
    ;
event_word
    : EVENTNAME                               { YParseValueOf(ctx, &$$, DT_event, &$1); }
    | KEYEVENT                                { YParseValueOf(ctx, &$$, DT_event, &$1); }
    | CHANGEDEVENT                            { YParseValueOf(ctx, &$$, DT_event, &$1); }
    | EXTEVENT                                { YParseValueOf(ctx, &$$, DT_event, &$1); }
    ;

%%
