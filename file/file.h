// File streams, the engine's diagnostic streams (log, trace, error window, scratch) and the
// resolution of file specifications through search lists, environment variables and a
// reference path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/stream.h"

YStream* YFileOpenOut(const char* spec, uint16_t mode, size_t bufferSize);
// An output stream over a descriptor already open for writing (which it then owns) on the
// file `path`; the descriptor is closed on failure.
YStream* YFileOpenOutFd(int fd, const char* path, uint16_t mode, size_t bufferSize);
// mode 1, 2, 4, or YSM_DETECT; *kind receives the kind found (may be null).
YStream* YFileOpenIn(const char* spec, uint16_t mode, int* kind, const char* defaultDirs);

// Path of a specification (alternatives separated by ";", NAME:rest, ~:rest, drive:rest),
// in a static buffer, or null. needNotExist accepts a path that does not exist (yet).
const char* YFileFind(const char* spec, int needNotExist, const char* defaultDirs);
void YFileSetReferencePath(const char* path);
// Directory (made absolute) and file parts of a name, as engine strings.
void YFileSplitName(const char* name, char** dirPart, char** filePart);

// Creates the file named by `name` after placeholder expansion (%C %D %H %J %M %O %P %S
// %T %U %Y); the expanded name goes to `out`. Returns the descriptor, or -1.
int YFileExpandName(const char* name, char* out, size_t outSize);

extern YStream* YLogStream;
extern YStream* YTraceStream;
extern YStream* YErrWinStream;
extern YStream* YScratchStream;

int YFileOpenLog(const char* name, uint16_t mode);
YStream* YFileOpenErrWin(const char* name, uint16_t mode);
int YFileOpenDiagnostics(const char* logName, const char* errWinName);
// Closes a diagnostic stream unless it serves in another role too, and forgets it.
void YFileCloseDiagnostic(YStream** which);

// Formats into a caller's buffer through the scratch stream; cut to size - 1 characters.
int YFormatBuffer(char* buffer, size_t size, const char* format, ...);
