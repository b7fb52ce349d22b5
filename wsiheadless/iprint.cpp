// Headless side of printing: there is no printer without a window system.
#include "file/ffao.h"
#include "file/file.h"
#include "wsi/wsi.h"

int YPrintTextFile(YStream*, const char*, const char*) {
    YStreamPuts(YLogStream, "No default printer defined\n");
    return 0;
}
