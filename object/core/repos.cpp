// The repository interface of a build without a repository: each slot answers at once,
// yes (1) where the caller is to go on as if no repository were there, no (0) where it
// asks for something a repository would have, and nothing at all for the print slot and
// the file reader's notice.
#include "object/core/repos.h"

namespace {
intptr_t yes(const YReposArgs&) {
    return 1;
}
intptr_t no(const YReposArgs&) {
    return 0;
}
// Answers nothing; the caller ignores the result.
intptr_t reposNothing(const YReposArgs&) {
    return 0;
}

constexpr std::array<YReposFunc, YREPOS_SLOTS> kAnswers = {
    yes, no, no, reposNothing, no, no,           yes, no,  no,  // 0 to 8
    yes, no, no, no,           no, reposNothing, yes, yes, yes, // 9 to 17
};
} // namespace

std::array<YReposFunc, YREPOS_SLOTS> YReposInterface = kAnswers;

void YReposReset() {
    YReposInterface = kAnswers;
}
