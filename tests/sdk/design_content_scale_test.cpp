/*
 * Tests the object that picks a reduced screen resolution at a resume. Apply takes the current
 * screen size and returns a resolution to set, or nothing when the screen stays as it is. The
 * first reduction is kept in scaleWidth and scaleHeight, and later calls work from that stored
 * pair, so the tests depend on the order of calls on one object.
 */
#include "sdk/startup/design_content_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Result = std::optional<ScreenResolution>;

struct Screen {
    int width;
    int height;
};

struct Case {
    Screen screen;
    std::vector<Result> resumes;  // what each resume sets, in order
};

TEST(DesignContentScale, ChoosesOnceThenAlternatesTheWidthOnEveryResume) {
    const std::vector<Case> cases = {
        // Taller than the design: 720 wide, 720 / (1080 / 2340) = 1560 high.
        {{1080, 2340},
         {ScreenResolution{721, 1560}, ScreenResolution{720, 1560}, ScreenResolution{721, 1560}}},
        // Wider than the design: 0.625 x 1280 = 800 wide, 1280 high.
        {{1200, 1920}, {ScreenResolution{801, 1280}, ScreenResolution{800, 1280}}},
        // Exactly the design's aspect.
        {{1080, 1920}, {ScreenResolution{721, 1280}, ScreenResolution{720, 1280}}},
        // As wide as the choice, narrower, landscape, or without a size: never reduced.
        {{720, 1280}, {std::nullopt, std::nullopt, std::nullopt}},
        {{600, 1000}, {std::nullopt, std::nullopt}},
        {{2340, 1080}, {std::nullopt, std::nullopt}},
        {{0, 0}, {std::nullopt}},
        {{1080, 0}, {std::nullopt}},
        {{-1080, 1920}, {std::nullopt}},
    };
    for (const auto& c : cases) {
        // A new object for each case, because the stored choice carries over from one Apply to the
        // next.
        DesignContentScale scale;
        for (std::size_t i = 0; i < c.resumes.size(); ++i)
            EXPECT_EQ(scale.Apply(c.screen.width, c.screen.height), c.resumes[i])
                << c.screen.width << "x" << c.screen.height << ", resume " << i;
    }
}

// A refusal leaves both fields at 0, which still means that nothing is chosen, so the next call
// measures the screen afresh.
TEST(DesignContentScale, AScreenThatKeepsItsResolutionStoresNothing) {
    DesignContentScale scale;
    EXPECT_EQ(scale.Apply(720, 1280), std::nullopt);
    EXPECT_EQ(scale.scaleWidth, 0);
    EXPECT_EQ(scale.scaleHeight, 0);
    // Asked again at the next resume, on what is now a larger screen.
    EXPECT_EQ(scale.Apply(1080, 2340), (ScreenResolution{721, 1560}));
    EXPECT_EQ(scale.scaleWidth, 721);
    EXPECT_EQ(scale.scaleHeight, 1560);
}

TEST(DesignContentScale, TheChoiceIsKeptWhenTheScreenChangesLater) {
    DesignContentScale scale;
    EXPECT_EQ(scale.Apply(1200, 1920), (ScreenResolution{801, 1280}));
    EXPECT_EQ(scale.Apply(801, 1280), (ScreenResolution{800, 1280}));
    // Measured afresh, 1080x2340 would give 721x1560; the stored 800x1280 wins and only steps back
    // up to 801.
    EXPECT_EQ(scale.Apply(1080, 2340), (ScreenResolution{801, 1280}));
}

// Only a pair of two zeros asks for a new choice. A half-set or negative pair is neither replaced
// nor stepped.
TEST(DesignContentScale, ExactlyOneZeroOrANegativeSizeDoesNothing) {
    struct Stored {
        int width;
        int height;
    };
    for (Stored stored : {Stored{720, 0}, Stored{0, 1560}, Stored{-5, 1280}}) {
        DesignContentScale scale;
        scale.scaleWidth = stored.width;
        scale.scaleHeight = stored.height;
        EXPECT_EQ(scale.Apply(1080, 2340), std::nullopt);
        EXPECT_EQ(scale.scaleWidth, stored.width);
        EXPECT_EQ(scale.scaleHeight, stored.height);
    }
}

// The step follows the stored width's parity: odd 801 goes down to 800, and even 800 goes up to
// 801.
TEST(DesignContentScale, AStoredOddWidthStepsDown) {
    DesignContentScale scale;
    scale.scaleWidth = 801;
    scale.scaleHeight = 1280;
    EXPECT_EQ(scale.Apply(1200, 1920), (ScreenResolution{800, 1280}));
}

}  // namespace
