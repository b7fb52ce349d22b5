// Help through a web browser: the help page of a tag, or of an object's help tag.
#pragma once

#include "pk.h"

// Shows the help page of tag for object (0: the defaults dialog's help path).
void HelpOnTag(PK_ID object, const char* tag);
