#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Image.h"

namespace {

// What a copy made at some version must refresh after the picture changed a band at a time.
TEST(ImageRows, TheRowsChangedSinceAVersionCoverEveryBandTouchedAfterIt) {
    struct Case {
        const char* name;
        std::function<void(Image&)> before;  // done before the copy's version is noted
        std::function<void(Image&)> after;   // done after it
        std::pair<int, int> band;
    };
    const Case cases[] = {
        {"nothing changed", [](Image&) {}, [](Image&) {}, {0, 0}},
        {"one band", [](Image&) {}, [](Image& i) { i.TouchRows(3, 5); }, {3, 5}},
        {"two bands make one span", [](Image&) {}, [](Image& i) {
             i.TouchRows(6, 7);
             i.TouchRows(2, 3);
         }, {2, 7}},
        {"bands before the copy are not sent again", [](Image& i) { i.TouchRows(0, 2); }, [](Image& i) { i.TouchRows(9, 10); }, {9, 10}},
        {"a whole touch sends everything", [](Image& i) { i.TouchRows(0, 2); }, [](Image& i) { i.Touch(); }, {0, 10}},
        {"a band after a whole touch is all of it", [](Image&) {}, [](Image& i) { i.Touch(); i.TouchRows(4, 5); }, {0, 10}},
        {"a band after a whole touch before the copy", [](Image& i) { i.Touch(); }, [](Image& i) { i.TouchRows(4, 5); }, {4, 5}},
        {"rows outside the picture are left out", [](Image&) {}, [](Image& i) { i.TouchRows(8, 14); }, {8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(3, 10);
        c.before(img);
        const uint32_t copied = img.version;
        c.after(img);
        EXPECT_EQ(img.RowsChangedSince(copied), c.band);
    }
}

TEST(ImageRows, ACopyFromAnotherPictureOrWithoutRowsSendsTheWholePicture) {
    Image img(2, 6);
    img.TouchRows(1, 2);
    // A version the picture never reached: the copy was of some other picture.
    EXPECT_EQ(img.RowsChangedSince(img.version + 3), std::make_pair(0, 6));
    Image plain(2, 6);
    plain.Touch();
    EXPECT_EQ(plain.RowsChangedSince(0), std::make_pair(0, 6));
    // Resized by hand: the kept rows no longer describe it.
    img.height = 8;
    img.rgba.resize(2 * 8 * 4);
    img.version += 1;
    EXPECT_EQ(img.RowsChangedSince(img.version - 1), std::make_pair(0, 8));
}

}  // namespace
