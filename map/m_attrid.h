// The engine's attribute identifiers that the mapping layer reads and writes by number,
// named after the engine's own attribute names.
#pragma once

#include "pk.h"

enum map_attr_id : PK_Attribute {
    kAttrVisible = 1,
    kAttrRealVisible = 3,
    kAttrParent = 4,
    kAttrSensitive = 6,
    kAttrRealSensitive = 7,
    kAttrActive = 10,
    kAttrHelp = 11,
    kAttrTitle = 13,
    kAttrXleft = 21,
    kAttrWidth = 23,
    kAttrYtop = 25,
    kAttrHeight = 27,
    kAttrText = 29,
    kAttrActiveitem = 38,
    kAttrCount = 43,
    kAttrBorderwidth = 51,
    kAttrItemcount = 52,
    kAttrIconifyable = 80,
    kAttrTitlebar = 85,
    kAttrContent = 86,
    kAttrStartsel = 87,
    kAttrEndsel = 88,
    kAttrValue = 90, // a variable's value
    kAttrWindow = 91,
    kAttrGroupbox = 92,
    kAttrDialog = 93,
    kAttrTopitem = 101,
    kAttrXraster = 102,
    kAttrYraster = 103,
    kAttrReffont = 104,
    kAttrSizeraster = 106,
    kAttrClass = 107,
    kAttrLabel = 109,
    kAttrChild = 115,
    kAttrChildCount = 118,
    kAttrUserdata = 124,
    kAttrRealHeight = 128,
    kAttrRealWidth = 129,
    kAttrFirstchar = 130,
    kAttrMultiline = 131,
    kAttrDefbutton = 133,
    kAttrFocus = 137,
    kAttrMemberType = 139, // of a user-defined attribute, asked through its index
    kAttrScreenWidth = 199,
    kAttrScreenHeight = 200,
    kAttrMember = 228,
    kAttrMemberCount = 229,
    kAttrEditable = 265,
    kAttrNavigable = 266,
    kAttrFontHandle = 513, // window-system data: the font's handle
    kAttrWinHandle = 546,  // window-system data: the window's handle
};
