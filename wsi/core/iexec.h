// Program start, the same on both sides of the seam: the command line and show command of a
// start, the table of started processes a worker watches, and the reports of their ends to
// waits and to the dialog. Each side gives it a process interface: starting, the shell,
// closing, the worker thread and the two messages to the user window.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

// Start modes and show modes (the values of their enums).
enum : int {
    YI_EXE_NORMAL = 284,
    YI_EXE_SHELL = 285,   // through the command interpreter: %COMSPEC% /C
    YI_EXE_COMMAND = 286, // a shell operation on a file
    YI_SHOW_WINDOW = 280,
    YI_SHOW_HIDE = 281,
    YI_SHOW_MIN = 282,
    YI_SHOW_INACTIVE = 283,
};

// The window system's show commands the show modes map to.
enum : int { YI_SW_HIDE = 0, YI_SW_SHOWNOACTIVATE = 4, YI_SW_SHOW = 5, YI_SW_SHOWMINNOACTIVE = 7 };

// The first message numbers asked for: the end of a process, and the end of a wait.
constexpr unsigned YI_EXEC_ENDED_FROM = 32494;
constexpr unsigned YI_EXEC_WAITED_FROM = 32495;

// The most processes the worker waits on at a time.
constexpr int YI_EXEC_WAITMAX = 32;

// What the worker's wait ended with (else the index of the process that ended).
enum : int { YI_WAIT_TIMEOUT = -1, YI_WAIT_STOP = -2, YI_WAIT_WAKE = -3, YI_WAIT_FAILED = -4 };

// A side's processes and worker thread.
struct YiProcessOps {
    // Starts a program with its whole command line: the process handle, or 0.
    uintptr_t (*start)(const char* commandLine, int showCommand);
    // A shell operation on a file: the shell's answer (success above 32).
    intptr_t (*shell)(const char* operation, const char* file, int showCommand);
    void (*close)(uintptr_t process);
    // Starts the worker thread (with its wake and stop events): false when it cannot.
    bool (*startWorker)();
    // Stops the worker and waits for its end.
    void (*stopWorker)();
    // Tells the worker to build its wait list again.
    void (*wakeWorker)();
    // The worker's wait for one of `count` processes, the wake or the stop; a time-out in
    // milliseconds or -1 for none. An index, or YI_WAIT_*; on an index the exit code.
    int (*waitAny)(const uintptr_t* processes, int count, int timeoutMs, int32_t* exitCode);
    // A message to the user window: posted from any thread, or sent on the GUI thread.
    void (*post)(unsigned message);
    intptr_t (*send)(unsigned message);
};
const YiProcessOps& YiProcessInterface(); // the side's own

// The show command of a show mode; the command line of a start ("" when the mode is a shell
// operation, which has none). `comspec` null or empty: "cmd.exe".
int YiExecShowCommand(int show);
bool YiExecCommandLine(int mode, const char* first, const char* second, const char* comspec,
                       char** line); // the line is freed with YMemFree

// Sets program start up: the two message numbers, the worker and the handler of ended
// processes on the user window. 1, or 0 with the error raised; without the user window it
// succeeds, and programs can then only be started untracked. The stop ends the worker and
// frees the table.
int YiExecStart();
void YiExecStop();

// One round of the worker: builds the wait list, waits, records what ended. false when the
// worker is to stop.
bool YiExecWorkerRound();

// Puts a program's exit event into the external event ring, on the GUI thread: 1 when it
// was put. The programming interface puts in one that shares its event calls' lock; the
// default puts it directly.
extern int (*YiExecEventPut)(PK_ID object, const YValue* event, int count, const YValue* args);

// What tests look at: the message numbers, the table's size and its entries in use.
unsigned YiExecEndedMessage();
unsigned YiExecWaitedMessage();
int YiExecTableSize();
int YiExecTableUsed();
