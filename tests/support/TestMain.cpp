#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#if NG_TEST_LAYER >= 2
#include "game/GameTypes.h"
#endif
#if NG_TEST_LAYER >= 3
#include "app/AppTypes.h"
#endif

// NG_TEST_LAYER: 1 the engine, 2 and the game, 3 and the executable's own types.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterEngineTypes();
#if NG_TEST_LAYER >= 2
    RegisterGameTypes();
#endif
#if NG_TEST_LAYER >= 3
    RegisterAppTypes();
#endif
    return RUN_ALL_TESTS();
}
