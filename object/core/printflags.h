// The flags of the dialog script printer, one word handed down through every class's
// `printfunc` (format/print/oprint.h); below the printers so that a class's attribute rows
// can say when their lines are written.
#pragma once

enum : unsigned {
    YPF_HEADER = 0x1,      // comment lines, header line and block, body
    YPF_DEFS = 0x2,        // the objects the object contains
    YPF_ATTRS = 0x4,       // attribute lines
    YPF_CHILDREN = 0x10,   // what hangs under printed definitions (rules, children)
    YPF_FORCE = 0x20,      // every attribute, also inherited ones; unchanged default objects
    YPF_NOTYPE = 0x40,     // no header line, no .repos_id line, no nested definitions pass
    YPF_NOBITMAP = 0x80,   // pictures as "(bitmap)"
    YPF_CHILD = 0x100,     // printed in the "child" form inside the open block
    YPF_NOCOMMENT = 0x200, // no comment lines
    YPF_INTERFACE = 0x400, // only exported objects, declarations without bodies
    YPF_RULELIST = 0x800,  // a user object prints its rule lists
    YPF_NOBODY = 0x1000,   // no attribute body and no user attributes in the header pass
    YPF_NOREPOSID = 0x4000,
    YPF_NOEXPORT = 0x8000,
    YPF_PASSES = 0x17, // the pass bits a printer clears before starting a pass of its own
};
