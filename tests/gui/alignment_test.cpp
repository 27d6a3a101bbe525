/*
 * Checks docking as plain geometry, with rectangles in and rectangles out and no window. Results
 * keep the input order, although placement goes by kind: top, bottom, right, then client.
 */
#include "platform/lcl/alignment.h"

#include <gtest/gtest.h>

namespace {

TEST(Docking, StacksByKindInCreationOrderAndClientTakesTheRest)
{
    // The tops use 41 and 20 + 2 + 2, so the rest starts at 65, and the bottom leaves it 285 high.
    // Each right control takes 170 + 3 + 3 = 176, leaving 148 for the client.
    const QRect client(0, 0, 500, 400);
    const std::vector<AlignedControl> controls = {
        { alClient, QRect(0, 0, 10, 10), QMargins() },
        { alTop, QRect(0, 0, 10, 41), QMargins() },
        { alBottom, QRect(0, 0, 10, 50), QMargins() },
        { alRight, QRect(0, 0, 170, 10), QMargins(3, 6, 3, 3) },
        { alRight, QRect(0, 0, 170, 10), QMargins(3, 6, 3, 3) },
        { alTop, QRect(0, 0, 10, 20), QMargins(2, 2, 2, 2) },
        { alNone, QRect(7, 8, 9, 10), QMargins() },
    };
    const std::vector<QRect> placed = alignControls(client, controls);

    EXPECT_EQ(placed[1], QRect(0, 0, 500, 41)) << "first top control at the top";
    EXPECT_EQ(placed[5], QRect(2, 43, 496, 20)) << "second top control below, with its spacing";
    EXPECT_EQ(placed[2], QRect(0, 350, 500, 50));
    EXPECT_EQ(placed[3], QRect(327, 71, 170, 276)) << "first right control stands rightmost";
    EXPECT_EQ(placed[4], QRect(151, 71, 170, 276));
    EXPECT_EQ(placed[0], QRect(0, 65, 148, 285)) << "client control fills what is left";
    EXPECT_EQ(placed[6], QRect(7, 8, 9, 10)) << "unaligned control keeps its bounds";
}

TEST(Docking, ClientControlsShareTheSameRestAndNothingGoesNegative)
{
    const std::vector<AlignedControl> controls = {
        { alTop, QRect(0, 0, 10, 300), QMargins() },
        { alClient, QRect(), QMargins(5, 5, 5, 5) },
        { alClient, QRect(), QMargins() },
    };
    // The top control keeps its 300 although only 200 are available, so the remaining height stops
    // at 0 instead of -100.
    const std::vector<QRect> placed = alignControls(QRect(0, 0, 100, 200), controls);
    EXPECT_EQ(placed[1].size(), QSize(90, 0));
    EXPECT_EQ(placed[2], QRect(0, 300, 100, 0));
}

} // namespace
