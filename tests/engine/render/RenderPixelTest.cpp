#include "tests/engine/render/RenderFixture.h"

TEST_F(RenderFixture, UnlitBoxShowsItsColourInTheMiddleAndTheBackgroundAround) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color(0, 0, 1));
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0, 0)));
    Image img = Frame();
    Keep(img, "unlit_box");
    EXPECT_TRUE(Near(At(img, kWidth / 2, kHeight / 2), Color(1, 0, 0))) << At(img, kWidth / 2, kHeight / 2).ToHex();
    EXPECT_TRUE(Near(At(img, 2, 2), Color(0, 0, 1)));
}
