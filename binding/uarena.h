// The interface string arena: strings that the PK_ calls hand out (results of rule, function
// and method calls) live here until the next call that hands out strings without asking to
// keep the earlier ones.
#pragma once

// Marks the strings handed out so far for release by the next copy, unless `options` holds
// 0x8 (keep the last strings).
void YApiStringPending(unsigned options);
// A copy of the text in the arena ("" for null); null when memory runs out.
const char* YApiStringOut(const char* text);
