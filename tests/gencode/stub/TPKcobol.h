/* The COBOL side of generated glue; C-only glue needs none of it. */
#pragma once
