// Scenes for the screenshot test: `test_shots SCENE` shows one thing that the window system
// draws and keeps it on screen until it is closed from outside (tests/shots/shots.py finds it
// by its title, takes the picture and closes it). The exit status is the scene's verdict:
// 0 when the thing behaved, 1 when not, 2 for a scene name this program does not know.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "file/runenv.h"
#include "pk.h"
#include "shots.h"
#include "wsi/core/iinit.h"

namespace {

// The "PANIC" box: answered with its OK button, and the run state is back to what it was.
int scenePanic(int, char**) {
    YApiSetRunState(PK_RS_MainLoop);
    const int answer = YiPanicBox("The engine cannot go on: its memory is used up.");
    const unsigned after = YApiRunState();
    if (answer != IDOK) {
        std::fprintf(stderr, "panic: the box answered %d, not OK\n", answer);
        return 1;
    }
    if (after != PK_RS_MainLoop) {
        std::fprintf(stderr, "panic: run state %u after the box, not %u\n", after,
                     unsigned{PK_RS_MainLoop});
        return 1;
    }
    return 0;
}

struct Scene {
    std::string_view name;
    int (*show)(int argc, char** argv);
};
constexpr Scene kScenes[] = {
    {"panic", scenePanic},         {"windows", sceneWindows},   {"controls", sceneControls},
    {"progress", sceneProgress},   {"menus", sceneMenus},       {"edits", sceneEdits},
    {"mapping", sceneMapping},     {"imports", sceneImports},   {"print", scenePrint},
    {"scrolls", sceneScrolls},     {"images", sceneImages},     {"spinboxes", sceneSpinboxes},
    {"notebooks", sceneNotebooks}, {"trees", sceneTrees},       {"poptexts", scenePoptexts},
    {"tables", sceneTables},       {"msgbox", sceneMsgbox},     {"canvas", sceneCanvas},
    {"record", sceneRecord},       {"playback", scenePlayback},
};

} // namespace

void ShotPause(const char* name) {
    std::printf("shot %s\n", name);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

int main(int argc, char** argv) {
    const std::string_view name = argc == 2 ? argv[1] : "";
    for (const Scene& s : kScenes)
        if (s.name == name) return s.show(argc, argv);
    std::fprintf(stderr,
                 "test_shots: no scene named \"%s\"; the scenes are:", argc == 2 ? argv[1] : "");
    for (const Scene& s : kScenes)
        std::fprintf(stderr, " %.*s", static_cast<int>(s.name.size()), s.name.data());
    std::fprintf(stderr, "\n");
    return 2;
}
