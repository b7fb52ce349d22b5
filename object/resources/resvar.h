// Everything of the resources with variants: the entry list and current keys, and the
// colour, font, cursor, tile, accelerator, format, message and data-exchange classes.
#pragma once

#include "object/resources/accel.h"
#include "object/resources/color.h"
#include "object/resources/cursor.h"
#include "object/resources/dataexch.h"
#include "object/resources/font.h"
#include "object/resources/message.h"
#include "object/resources/tile.h"
#include "object/resources/varesrc.h"
