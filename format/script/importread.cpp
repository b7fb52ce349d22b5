// The interface-file reader as the import class reaches it: the script reader's entry for
// interface files, read under the import.
#include "format/script/parser.h"
#include "object/core/import.h"

namespace {
PK_ID readInterfaceFile(YStream* stream, const char* fileName, PK_ID import) {
    return YParseImportStream(stream, fileName, 0, import, 0);
}
} // namespace

YImportReaderOps YImportReader = {readInterfaceFile};
