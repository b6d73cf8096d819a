// The title picture keeps the game's name clear of the boxes shown over it.
#include "tools/mkdemo/TitleArt.h"
#include <QImage>
#include <gtest/gtest.h>

// Every pixel the name (logo and subtitle) changes lies right of the menu and options boxes
// or below them, so neither box ever hides a letter.
TEST(TitleArt, TheNameStandsClearOfTheMenuAndOptionsBoxes) {
    QImage with = TitlePicture(true), without = TitlePicture(false);
    ASSERT_EQ(with.size(), without.size());
    int changed = 0, underBoxes = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                if (x < kBoxesRight + 4 && y < kBoxesBottom + 4) ++underBoxes;
            }
    EXPECT_GT(changed, 10000); // the name is there
    EXPECT_EQ(underBoxes, 0);
}
