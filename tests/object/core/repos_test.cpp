// The repository interface of a build without a repository: every slot answers at once, and
// the print slot writes nothing.
#include "engine_test.h"
#include "file/stream.h"
#include "object/core/repos.h"

TEST(ReposTest, EverySlotAnswersAtOnce) {
    constexpr intptr_t kAnswers[YREPOS_SLOTS] = {1, 0, 0, 0, 0, 0, 1, 0, 0,
                                                 1, 0, 0, 0, 0, 0, 1, 1, 1};
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YReposArgs args;
    args.object = 0x10002;
    args.stream = s;
    for (unsigned k = 0; k < YREPOS_SLOTS; ++k)
        EXPECT_EQ(YReposCall(static_cast<YReposSlot>(k), args), kAnswers[k]) << "slot " << k;
    EXPECT_EQ(StreamText(s), "");
    YStreamClose(s);
}

TEST(ReposTest, ResetPutsTheAnswersBack) {
    YReposInterface[static_cast<unsigned>(YReposSlot::FindById)] = [](const YReposArgs&) {
        return intptr_t{0x10002};
    };
    EXPECT_EQ(YReposCall(YReposSlot::FindById, {}), 0x10002);
    YReposReset();
    EXPECT_EQ(YReposCall(YReposSlot::FindById, {}), 0);
}
