// Regions: the outline of a picture is built from one-row rectangles, so unions of
// rows, the box and the system's own rectangle order must come out the same here
// and on the real system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "layer/support/layer_platform.h"
#include "platform/graphics.h"

namespace {

using platform::Region;
namespace rgn = platform::rgn;

class RegionsTest : public layer::LayerTest {
protected:
    void TearDown() override {
        for (Region region : made_) EXPECT_TRUE(platform::DeleteRegion(region));
        ExpectNothingLeaked();
    }
    Region Make(Rect r) {
        const Region region = platform::CreateRectRegion(r.left, r.top, r.right, r.bottom);
        EXPECT_FALSE(platform::IsNone(region));
        made_.push_back(region);
        return region;
    }
    Region Empty() { return Make({0, 0, 0, 0}); }
    std::vector<Rect> RectsOf(Region region) {
        std::vector<Rect> rects;
        EXPECT_TRUE(platform::ReadRegionRects(region, rects));
        return rects;
    }
    Rect BoxOf(Region region, std::int32_t expectedKind) {
        Rect box{-1, -1, -1, -1};
        EXPECT_EQ(platform::ReadRegionBox(region, box), expectedKind);
        return box;
    }

private:
    std::vector<Region> made_;
};

TEST_F(RegionsTest, EmptyRegionHasNoRectanglesAndAZeroBox) {
    const Region region = Empty();
    EXPECT_EQ(BoxOf(region, rgn::KindNull), (Rect{0, 0, 0, 0}));
    EXPECT_TRUE(RectsOf(region).empty());
}

TEST_F(RegionsTest, ReversedCornersMakeTheSameRectangle) {
    EXPECT_EQ(BoxOf(Make({4, 5, 1, 2}), rgn::KindSimple), (Rect{1, 2, 4, 5}));
}

// Rows united one by one, as an outline is built: equal neighbouring rows merge into
// one band, different ones stay apart, sorted top to bottom and left to right.
TEST_F(RegionsTest, UnionOfRowsGivesBandedRectangles) {
    const Region outline = Empty();
    const std::vector<Rect> rows = {
        {1, 0, 3, 1}, {1, 1, 3, 2},                // two equal rows
        {5, 2, 6, 3}, {0, 2, 2, 3},                // one row of two runs, right one first
        {0, 4, 7, 5},                              // after a gap
    };
    for (const Rect& row : rows) {
        const Region piece = Make(row);
        EXPECT_NE(platform::CombineRegions(outline, outline, piece, rgn::Or), rgn::KindError);
    }
    EXPECT_THAT(RectsOf(outline), ::testing::ElementsAre(Rect{1, 0, 3, 2}, Rect{0, 2, 2, 3},
                                                         Rect{5, 2, 6, 3}, Rect{0, 4, 7, 5}));
    EXPECT_EQ(BoxOf(outline, rgn::KindComplex), (Rect{0, 0, 7, 5}));
}

TEST_F(RegionsTest, RowsOfOneWidthMergeIntoASimpleRegion) {
    const Region outline = Empty();
    for (std::int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(platform::CombineRegions(outline, outline, Make({2, y, 5, y + 1}), rgn::Or),
                  rgn::KindSimple);
    }
    EXPECT_THAT(RectsOf(outline), ::testing::ElementsAre(Rect{2, 0, 5, 3}));
}

TEST_F(RegionsTest, EveryModeOfTwoOverlappingSquares) {
    struct Case {
        std::int32_t mode;
        std::int32_t kind;
        std::vector<Rect> rects;
    };
    const std::vector<Case> cases = {
        {rgn::And, rgn::KindSimple, {{2, 2, 4, 4}}},
        {rgn::Or, rgn::KindComplex, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
        {rgn::Xor, rgn::KindComplex, {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
        {rgn::Diff, rgn::KindComplex, {{0, 0, 4, 2}, {0, 2, 2, 4}}},
        {rgn::Copy, rgn::KindSimple, {{0, 0, 4, 4}}},
    };
    const Region a = Make({0, 0, 4, 4});
    const Region b = Make({2, 2, 6, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Region result = Empty();
        EXPECT_EQ(platform::CombineRegions(result, a, b, c.mode), c.kind);
        EXPECT_EQ(RectsOf(result), c.rects);
    }
}

TEST_F(RegionsTest, DisjointAndGivesAnEmptyRegion) {
    const Region result = Empty();
    EXPECT_EQ(platform::CombineRegions(result, Make({0, 0, 2, 2}), Make({3, 3, 5, 5}), rgn::And),
              rgn::KindNull);
    EXPECT_EQ(BoxOf(result, rgn::KindNull), (Rect{0, 0, 0, 0}));
}

TEST_F(RegionsTest, CopyTakesTheSourceAndLeavesItIntact) {
    const Region source = Empty();
    platform::CombineRegions(source, Make({0, 0, 3, 1}), Make({1, 1, 2, 2}), rgn::Or);
    const Region copy = Make({10, 10, 20, 20});
    EXPECT_EQ(platform::CombineRegions(copy, source, Region{}, rgn::Copy), rgn::KindComplex);
    EXPECT_EQ(RectsOf(copy), RectsOf(source));
    EXPECT_EQ(BoxOf(source, rgn::KindComplex), (Rect{0, 0, 3, 2}));
}

TEST_F(RegionsTest, RegionFromRectsEqualsTheUnionOfRows) {
    const std::vector<Rect> rows = {{1, 0, 3, 1}, {1, 1, 3, 2}, {0, 2, 2, 3}, {5, 2, 6, 3}, {0, 4, 7, 5}};
    const Region united = Empty();
    for (const Rect& row : rows) platform::CombineRegions(united, united, Make(row), rgn::Or);

    const Region built = platform::CreateRegionFromRects(rows.data(), rows.size());
    ASSERT_FALSE(platform::IsNone(built));
    EXPECT_EQ(RectsOf(built), RectsOf(united));
    EXPECT_TRUE(platform::DeleteRegion(built));
}

TEST_F(RegionsTest, RegionFromNoRectsIsEmpty) {
    const Region built = platform::CreateRegionFromRects(nullptr, 0);
    ASSERT_FALSE(platform::IsNone(built));
    EXPECT_EQ(BoxOf(built, rgn::KindNull), (Rect{0, 0, 0, 0}));
    EXPECT_TRUE(platform::DeleteRegion(built));
}

TEST_F(RegionsTest, ARegionIsDeletedOnce) {
    const Region region = platform::CreateRectRegion(0, 0, 1, 1);
    EXPECT_TRUE(platform::DeleteRegion(region));
    EXPECT_FALSE(platform::DeleteRegion(region));
    Rect box;
    EXPECT_EQ(platform::ReadRegionBox(region, box), rgn::KindError);
}

}  // namespace
