// The configuration file: its words are read (blank-separated, with ' and " quoting) and
// spliced into the argument vector after the program name, so that they count as options
// given before the application's own. The vectors and words made here belong to the engine
// and live until YOptRelease.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/opts.h"
#include "file/runenv.h"

namespace {
constexpr const char* kModule = "file/opts";
constexpr size_t kWordMax = 1024; // characters kept of one word

// What the engine allocated for spliced words.
std::vector<char**> ownVectors;
std::vector<char*> ownWords;

bool optfileIsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

int optfileSkipBlanks(YStream* stream) {
    int c = YStreamGetc(stream);
    while (optfileIsBlank(c)) c = YStreamGetc(stream);
    return c;
}

// One word starting with c (not blank, not the end) into word, at most kWordMax characters
// and a terminator. Returns false at the end of the input inside a quoted part, after the
// report; the word is then dropped.
bool collectWord(YStream* stream, int c, char* word) {
    int quote = 0;
    size_t n = 0;
    for (; c >= 0; c = YStreamGetc(stream)) {
        if (quote) {
            if (c == quote) {
                quote = 0;
                continue;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            continue;
        } else if (optfileIsBlank(c)) {
            break;
        }
        if (n < kWordMax) word[n++] = static_cast<char>(c);
    }
    if (quote) {
        YReport('E', "syntax error in config file, missing quote (%c)", quote);
        return false;
    }
    word[n] = '\0';
    return true;
}

enum class Read { Word, End, Failed };

// The next word as an engine string. An empty word ("" or '') stands for nothing, so it is
// skipped with a warning and the words after it still count.
Read readWord(YStream* stream, char** result) {
    char word[kWordMax + 1];
    for (;;) {
        int c = optfileSkipBlanks(stream);
        if (c < 0 || !collectWord(stream, c, word)) return Read::End;
        if (word[0] != '\0') {
            *result = YMemStrdup(word);
            return *result ? Read::Word : Read::Failed;
        }
        YReport('W', "empty word in config file ignored");
    }
}

// A new engine vector: entry 0, the words, then entries 1..n of the old one, a null.
char** splice(std::span<char*> old, const std::vector<char*>& words) {
    size_t total = std::max<size_t>(old.size(), 1) + words.size();
    auto* vector = static_cast<char**>(YMemAlloc((total + 1) * sizeof(char*)));
    if (!vector) return nullptr;
    char** out = vector;
    *out++ = old.empty() ? nullptr : old[0];
    out = std::copy(words.begin(), words.end(), out);
    if (!old.empty()) out = std::copy(old.begin() + 1, old.end(), out);
    *out = nullptr;
    return vector;
}
} // namespace

char* YOptReadWord(YStream* stream) {
    char* word = nullptr;
    readWord(stream, &word);
    return word;
}

int YOptInsertWords(YOptArgs* args, YStream* stream) {
    Y_ASSERT(args && args->argc && args->argv && stream, kModule);
    std::vector<char*> words;
    char* word = nullptr;
    Read r;
    while ((r = readWord(stream, &word)) == Read::Word) words.push_back(word);
    if (words.empty()) return 0;
    std::span<char*> old;
    if (*args->argv && *args->argc > 0) old = {*args->argv, static_cast<size_t>(*args->argc)};
    // All or nothing: a command line with part of the file is worse than none.
    char** vector = r == Read::Failed ? nullptr : splice(old, words);
    if (!vector) {
        for (char* w : words) YMemFree(w);
        return 0;
    }
    // A vector made by an earlier splice is not needed any more; its words stay.
    if (auto it = std::find(ownVectors.begin(), ownVectors.end(), *args->argv);
        it != ownVectors.end()) {
        YMemFree(*it);
        ownVectors.erase(it);
    }
    ownVectors.push_back(vector);
    ownWords.insert(ownWords.end(), words.begin(), words.end());
    *args->argv = vector;
    *args->argc = static_cast<int>(std::max<size_t>(old.size(), 1) + words.size());
    return static_cast<int>(words.size());
}

void YOptReadConfigFile(YOptArgs* args) {
    const char* name = nullptr;
    for (;;) {
        int ok = YOptGet(args, "TPKconfigfile", YOPT_STRING, true);
        if (!args->found) break;
        YOptCompact(args);
        if (!ok) break;
        name = args->svalue;
    }
    if (!name) name = YEnvGet("TPK_CONFIGFILE");
    if (!name) return;
    YStream* stream = YFileOpenIn(name, YSM_TEXT, nullptr, nullptr);
    if (!stream) {
        Y_RAISE(YE_OpenCileFailed, 1);
        return;
    }
    YOptInsertWords(args, stream);
    YStreamClose(stream);
}

void YOptRelease() {
    for (char** vector : ownVectors) YMemFree(vector);
    for (char* word : ownWords) YMemFree(word);
    std::vector<char**>().swap(ownVectors);
    std::vector<char*>().swap(ownWords);
}
