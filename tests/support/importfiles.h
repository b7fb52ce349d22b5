// Three files that use each other through imports, shared by the headless test, the screenshot
// scene and anything else that wants a dialog with modules: module N (a variable, a colour and
// a model), module M (a C function, a text and a window with a static text; M imports N and
// colours its text with N's colour) and dialog D, which imports both, shows M's text in N's
// colour, holds an instance of N's model and whose rules call M's function with N's variable.
// The interface files of N and M come from the engine's own writer: each module is read once
// and written out as its interface before D is read.
#pragma once

#include <fstream>
#include <string>

#include "format/bile/bile.h"
#include "format/script/iface.h"
#include "object/core/dispatch.h"
#include "pk.h"

namespace importfiles {

// "@/" in the texts below stands for the folder of the files ("" for the current folder).
constexpr const char* kModuleN = R"(!! Module N: what D and M use of it.
module N
export variable integer Count := 21;
export color Shade "blue";
export model pushbutton Knob
{
    .width 90;
    .height 26;
}
)";

constexpr const char* kModuleM = R"(!! Module M: a function of the application, a text and a window.
module M
import N "@/n.if";
export function c integer Twice(integer X input);
export text Greeting "Hello from M";
export window MW
{
    .title "Module M";
    .xleft 420;
    .ytop 40;
    .width 280;
    .height 110;
    export statictext Shown
    {
        .text "nothing yet";
        .fgc Shade;
        .xleft 10;
        .ytop 20;
        .width 250;
        .height 24;
    }
}
)";

// A click on Go writes N's variable into M's static text, through the links of both imports.
constexpr const char* kDialogD = R"(dialog D
import N "@/n.if";
import M "@/m.if";
window W
{
    .title "Dialog D";
    .xleft 40;
    .ytop 40;
    .width 360;
    .height 110;
    statictext Says
    {
        .text Greeting;
        .fgc Shade;
        .xleft 10;
        .ytop 10;
        .width 330;
        .height 24;
    }
    Knob Go
    {
        .text "Go";
        .xleft 10;
        .ytop 50;
        on select
        {
            MW.Shown.text := itoa(Count);
            print "Go";
        }
    }
    rule integer Computed()
    {
        return Twice(Count);
    }
    rule string Said()
    {
        return Greeting.text;
    }
}
)";

// The text with "@/" replaced by the folder (with a slash after it unless it is "").
inline std::string InFolder(const char* text, const std::string& folder) {
    std::string out(text);
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (size_t at = out.find("@/"); at != std::string::npos; at = out.find("@/", at)) {
        out.replace(at, 2, prefix);
        at += prefix.size();
    }
    return out;
}

inline std::string PathIn(const std::string& folder, const char* name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Reads a module file once and writes its interface file; false when either fails.
inline bool WriteInterface(const std::string& module, const std::string& output) {
    const PK_ID id = YBileLoadModule(module.c_str(), nullptr, 0, 0);
    if (!id) return false;
    const int written = YBileWriteInterface(id, output.c_str(), nullptr, module.c_str());
    YObjectDelete(id, 0, 1, 0, 1);
    return written == 1;
}

// Writes n.mod, m.mod and d.dlg into the folder and the interface files n.if and m.if beside
// them (N's first: reading M reads it). "" on success, else what failed.
inline std::string WriteAll(const std::string& folder) {
    const struct {
        const char* name;
        const char* text;
    } files[] = {{"n.mod", kModuleN}, {"m.mod", kModuleM}, {"d.dlg", kDialogD}};
    for (const auto& f : files) {
        std::ofstream out(PathIn(folder, f.name), std::ios::binary);
        out << InFolder(f.text, folder);
        if (!out) return std::string("cannot write ") + f.name;
    }
    if (!WriteInterface(PathIn(folder, "n.mod"), PathIn(folder, "n.if")))
        return "the interface of n.mod";
    if (!WriteInterface(PathIn(folder, "m.mod"), PathIn(folder, "m.if")))
        return "the interface of m.mod";
    return "";
}

} // namespace importfiles
