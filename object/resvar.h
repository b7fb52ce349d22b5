// Everything of the resources with variants: the entry list and current keys, and the
// colour, font, cursor, tile, accelerator, format, message and data-exchange classes.
#pragma once

#include "object/accel.h"
#include "object/color.h"
#include "object/cursor.h"
#include "object/dataexch.h"
#include "object/font.h"
#include "object/message.h"
#include "object/tile.h"
#include "object/varesrc.h"
