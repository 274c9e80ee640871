/*
 * Turns interface pictures and texts into surfaces and checks the pixels, sizes and log lines that
 * come out. The picture tests share a fixture that makes a temporary data folder, opens an Engine
 * on it and captures the log; each test writes its own files there and asks a PictureSource for
 * them by path and drawn size. The text tests go through TextRasterizer with fonts installed on
 * the machine and skip when a font they need is absent. Failures are provoked repeatedly, because
 * a bad picture or a missing font must be reported once and not on each request.
 */
#include "platform/gles/ui_assets.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "platform/gles/flat_picture.h"

namespace engine {
namespace {

// SDL keeps each thread's last error message until it is shut down.
class SdlShutdown : public ::testing::Environment {
  public:
    // Google Test runs this once after the last test of the program, not after each one.
    // SDL_TLSCleanup frees the storage of the calling thread only.
    void TearDown() override {
        SDL_Quit();
        SDL_TLSCleanup();
    }
};
// Google Test takes ownership of the environment, so nothing here deletes it. The variable exists
// for the side effect of its initialiser, which registers the environment before the tests run;
// hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kSdlShutdown =
    ::testing::AddGlobalTestEnvironment(new SdlShutdown);

// Left half red, right half blue, twice as wide as high. A raster that keeps the aspect therefore
// has w == 2 * h, with the colours meeting at half its width.
constexpr const char* kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>)"
    R"(<rect x="20" y="0" width="20" height="20" fill="#0000ff"/></svg>)";

// A data folder of its own with a Resources/Textures/UI folder for pictures.
class PictureFolder : public ::testing::Test {
  protected:
    PictureFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer;
        // afterwards the string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "window-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
        std::filesystem::create_directories(root_ / "Resources" / "Textures" / "UI");
        EngineOptions options;
        options.dataRoot = root_;
        engine_ = std::make_unique<Engine>(std::move(options));
    }
    ~PictureFolder() override {
        // Members are destroyed only after this body, which would be too late: the folder would be
        // removed under a live engine.
        engine_.reset();
        // The overload with an error code keeps a failed removal from throwing out of a
        // destructor, which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // Takes a file name with its extension, while pictures are asked for relative to Resources and
    // usually without one: File("Flag.svg") is the file behind "Textures/UI/Flag".
    std::filesystem::path File(const std::string& name) const {
        return root_ / "Resources" / "Textures" / "UI" / name;
    }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode and the string's own length write every byte as given, including a NUL in
        // the middle. The temporary stream closes the file at the end of the statement, so it can
        // be read at once.
        std::ofstream(File(name), std::ios::binary) << text;
    }
    void WritePng(const std::string& name, int w, int h) const {
        // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, the same layout
        // that At reads.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        IMG_SavePNG(s, File(name).c_str());
        SDL_FreeSurface(s);
    }
    // Colour of a pixel of an RGBA32 surface.
    static SDL_Color At(const SDL_Surface& s, int x, int y) {
        // The pitch is the length of a row in bytes and may exceed 4 * w, so rows are stepped by
        // it and not by the width. With a pitch of 24, pixel (2, 2) starts at byte 2 * 24 + 2 * 4
        // = 56. The coordinates are not checked against the surface.
        auto* p = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::filesystem::path root_;
    std::unique_ptr<Engine> engine_;
    // Constructed before the constructor's body runs, so it is already there while the engine is
    // created. A test that expects an empty log covers that step as well.
    LogCapture log_;
};

TEST_F(PictureFolder, VectorArtIsRasterisedAtTheSizeItIsDrawn) {
    Write("Flag.svg", kSquareSvg);
    PictureSource pictures(engine_->resources());
    EXPECT_TRUE(pictures.IsVector("Textures/UI/Flag"));
    // All three sizes have the picture's own aspect, so each must come back exactly as asked,
    // whether larger or smaller than the declared 40 by 20.
    for (glm::ivec2 size : {glm::ivec2(40, 20), glm::ivec2(400, 200), glm::ivec2(8, 4)}) {
        Surface s = pictures.Load("Textures/UI/Flag", size);
        ASSERT_TRUE(s) << size.x;
        EXPECT_EQ(s->w, size.x);
        EXPECT_EQ(s->h, size.y);
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    }
    // Drawn stretched, it is rasterised to cover the rectangle, never below its resolution.
    for (glm::ivec2 size : {glm::ivec2(400, 100), glm::ivec2(100, 400)}) {
        Surface s = pictures.Load("Textures/UI/Flag", size);
        ASSERT_TRUE(s);
        EXPECT_GE(s->w, size.x);
        EXPECT_GE(s->h, size.y);
        // The smallest raster of this aspect that covers 400 by 100 is 400 by 200; for 100 by 400
        // it is 800 by 400.
        EXPECT_EQ(s->w, 2 * s->h);
    }
    Surface big = pictures.Load("Textures/UI/Flag", {400, 200});
    // The middle of each half: at 400 by 200 the colours meet at x = 200, so both samples are well
    // clear of any blending along the edge.
    SDL_Color left = At(*big, 100, 100), right = At(*big, 300, 100);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 50);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 50);
    EXPECT_EQ(pictures.NaturalSize("Textures/UI/Flag"), glm::vec2(40, 20));
    EXPECT_EQ(log_.lines().size(), 0u);
}

// The table marks where flat ends. A translucent fill and an oblong one still count; a second
// colour, a gradient, one odd pixel or see-through corners do not, and neither does a plain
// picture of 200 by 200 or a PNG of one colour.
TEST_F(PictureFolder, OnlyAPlainFillIsDrawnStretchedFromItsOwnSize) {
    // The size and the viewBox get the same numbers, so one unit is one pixel at the declared
    // size, and the 1 by 1 rect of "OneDot" is a single pixel there.
    auto svg = [](int w, int h, const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
               std::to_string(h) + "\">" + body + "</svg>";
    };
    struct Case {
        const char* name;
        std::string svg;  // empty: a PNG of one colour
        bool flat;
    };
    const Case cases[] = {
        {"Dim", svg(8, 8, R"(<rect width="8" height="8" fill="#0B1220" opacity="0.55"/>)"), true},
        {"Wide", svg(64, 16, R"(<rect width="64" height="16" fill="#336699"/>)"), true},
        {"TwoColours", kSquareSvg, false},
        {"Gradient",
         svg(8, 8,
             R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#000"/>)svg"
             R"svg(<stop offset="1" stop-color="#fff"/></linearGradient></defs>)svg"
             R"svg(<rect width="8" height="8" fill="url(#g)"/>)svg"),
         false},
        {"OneDot",
         svg(8, 8,
             R"(<rect width="8" height="8" fill="#fff"/><rect width="1" )"
             R"(height="1" fill="#000"/>)"),
         false},
        {"RoundCorners", svg(16, 16, R"(<rect width="16" height="16" rx="4" fill="#fff"/>)"),
         false},
        {"Big", svg(200, 200, R"(<rect width="200" height="200" fill="#fff"/>)"), false},
        {"Png", "", false},
    };
    for (const Case& c : cases) {
        if (c.svg.empty())
            WritePng(std::string(c.name) + ".png", 4, 4);
        else
            Write(std::string(c.name) + ".svg", c.svg);
    }
    PictureSource pictures(engine_->resources());
    FlatPictures flat;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Textures/UI/") + c.name;
        EXPECT_EQ(flat.IsFlat(path, pictures), c.flat);
        // The second answer must match the first, whether it is remembered or worked out again.
        EXPECT_EQ(flat.IsFlat(path, pictures), c.flat) << "asked again";
        if (!c.flat)
            continue;
        // Rasterised at a screenful it is the very colour of its own small raster everywhere.
        Surface own = pictures.Load(path, {0, 0});
        // An 8 by 8 picture has to be at least 800 by 800 to cover this rectangle, so the loops
        // below run over the size of the surface and not over the size requested.
        Surface large = pictures.Load(path, {450, 800});
        ASSERT_TRUE(own && large);
        // One pixel can stand for the whole small raster because the picture is expected to be of
        // one colour.
        const SDL_Color colour = At(*own, 0, 0);
        int differing = 0;
        for (int y = 0; y < large->h; ++y)
            for (int x = 0; x < large->w; ++x) {
                SDL_Color p = At(*large, x, y);
                // The comparison adds 0 or 1. Counting first and checking once keeps a failure to
                // one message; a check per pixel could print hundreds of thousands.
                differing +=
                    p.r != colour.r || p.g != colour.g || p.b != colour.b || p.a != colour.a;
            }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_FALSE(flat.IsFlat("Textures/UI/Missing", pictures));
}

TEST_F(PictureFolder, APngIsLoadedAsStoredWhateverTheSizeDrawn) {
    WritePng("Dot.png", 6, 4);
    PictureSource pictures(engine_->resources());
    EXPECT_FALSE(pictures.IsVector("Textures/UI/Dot"));
    // Differs from the stored 6 by 4 in both size and aspect, so scaling of any kind would show in
    // the checks below.
    Surface s = pictures.Load("Textures/UI/Dot", {300, 300});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 6);
    EXPECT_EQ(s->h, 4);
    EXPECT_EQ(At(*s, 2, 2).g, 255);
    // A path may also name its format.
    EXPECT_TRUE(pictures.Load("Textures/UI/Dot.png", {1, 1}));
    EXPECT_EQ(pictures.NaturalSize("Textures/UI/Dot"), glm::vec2(6, 4));
}

TEST_F(PictureFolder, SvgIsPreferredToAPngOfTheSameName) {
    Write("Both.svg", kSquareSvg);
    WritePng("Both.png", 6, 4);
    PictureSource pictures(engine_->resources());
    // The two files differ in size so that the result tells them apart: a PNG would come back 6
    // wide, while the SVG is rasterised at the 80 asked for.
    Surface s = pictures.Load("Textures/UI/Both", {80, 40});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 80);
}

TEST_F(PictureFolder, AMissingOrBrokenPictureIsNamedOnceAndLoadsAsNothing) {
    Write("Broken.png", "this is not a png");
    WritePng("Fine.png", 2, 2);
    PictureSource pictures(engine_->resources());
    // Repeated as a screen would repeat it frame after frame. Load and NaturalSize share one
    // report per path: "Nowhere" is asked for ten times in two ways and still gives one line.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(pictures.Load("Textures/UI/Nowhere", {10, 10}));
        EXPECT_FALSE(pictures.NaturalSize("Textures/UI/Nowhere"));
        EXPECT_FALSE(pictures.Load("Textures/UI/Broken", {10, 10}));
        EXPECT_FALSE(pictures.Load("../outside", {10, 10}));
    }
    EXPECT_EQ(log_.CountContaining("Textures/UI/Nowhere"), 1);
    EXPECT_EQ(log_.CountContaining("Textures/UI/Broken"), 1);
    EXPECT_EQ(log_.CountContaining("../outside"), 1);
    // Three bad paths, three lines: the total also rules out extra messages that name none of
    // them.
    EXPECT_EQ(log_.lines().size(), 3u);
    EXPECT_TRUE(pictures.Load("Textures/UI/Fine", {2, 2}));  // the others still load
}

// SDL_image keeps the parsed document of an SVG it finds no size in and never frees it: under
// the sanitizer build each of these once gave a leak report at exit. Now each is named once and
// draws nothing, and one that declares its size draws whatever else is wrong with it.
TEST_F(PictureFolder, AnSvgThatCannotBeParsedIsNamedOnceAndLeaksNothing) {
    using namespace std::string_literals;
    // "NoSize" has neither a width nor a viewBox and is left unclosed. "Nul" needs the s suffix: a
    // plain literal turned into a std::string would end at the first NUL and lose the rect after
    // it.
    const struct {
        const char* name;
        std::string text;
    } broken[] = {
        {"Text", "this is not a picture"},
        {"Empty", ""},
        {"NoSize", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/>"},
        {"Negative", R"(<svg width="-40" height="20"><rect width="5" height="5"/></svg>)"},
        {"Nul", "<svg width=\"4\" height=\"4\">\0<rect width=\"4\" height=\"4\"/></svg>"s},
        {"Folder", ""},
    };
    // A folder under a picture's name: the path exists but holds no file to read. The loop below
    // leaves it out, since it cannot be written as a file.
    std::filesystem::create_directory(File("Folder.svg"));
    for (const auto& b : broken)
        if (std::string(b.name) != "Folder")
            Write(std::string(b.name) + ".svg", b.text);
    PictureSource pictures(engine_->resources());
    // Nine requests for each picture, through both functions and with a size of zero as well, may
    // leave only one line each.
    for (int frame = 0; frame < 3; ++frame)
        for (const auto& b : broken) {
            const std::string path = std::string("Textures/UI/") + b.name;
            EXPECT_FALSE(pictures.NaturalSize(path)) << b.name;
            EXPECT_FALSE(pictures.Load(path, {10, 10})) << b.name;
            EXPECT_FALSE(pictures.Load(path, {0, 0})) << b.name;
        }
    // The quotes around the path make the match exact, so a longer path with the same beginning
    // would not be counted.
    for (const auto& b : broken)
        EXPECT_EQ(log_.CountContaining(std::string("\"Textures/UI/") + b.name + "\""), 1) << b.name;
    EXPECT_EQ(log_.lines().size(), std::size(broken));
    // Four of the six give this reason; the other two are reported in different words.
    EXPECT_EQ(log_.CountContaining("declares no size"), 4);

    // Cut short after its size: drawn as far as it goes, at the size it declares.
    Write("Truncated.svg", R"(<svg width="40" height="20"><defs><rect fill="#f)");
    Write("ViewBoxOnly.svg", R"(<svg viewBox="0 0 30 15"><rect width="30" height="15"/></svg>)");
    // Both files were written after the PictureSource was built, so it has to look for a picture
    // when asked and cannot rely on a list made at its creation.
    EXPECT_EQ(pictures.NaturalSize("Textures/UI/Truncated"), glm::vec2(40, 20));
    Surface truncated = pictures.Load("Textures/UI/Truncated", {0, 0});
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->w, 40);
    // Without a width and height, the last two numbers of the viewBox serve as the size.
    EXPECT_EQ(pictures.NaturalSize("Textures/UI/ViewBoxOnly"), glm::vec2(30, 15));
    Surface box = pictures.Load("Textures/UI/ViewBoxOnly", {60, 30});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->w, 60);
    EXPECT_EQ(box->h, 30);
    EXPECT_EQ(At(*box, 30, 15).a, 255);
}

// A zero in the result leaves that side to follow from the aspect. For 400 by 100 and a natural 40
// by 20 the width needs a factor of 10 and the height only 5; the larger one wins, so the width is
// fixed at 400 and the height comes out as 200. Without a natural size there is no aspect to
// compare, and the rectangle is passed on unchanged.
TEST(SvgRequestSize, AsksForTheSideThatMakesThePictureCoverTheRectangle) {
    struct Row {
        glm::ivec2 shown;
        glm::vec2 natural;
        glm::ivec2 expected;
    } rows[] = {
        {{400, 200}, {40, 20}, {400, 200}},  // same aspect: exactly
        {{400, 100}, {40, 20}, {400, 0}},    // wider than the picture: fix the width
        {{100, 400}, {40, 20}, {0, 400}},    // taller: fix the height
        {{30, 30}, {0, 0}, {30, 30}},        // no declared size
    };
    for (const Row& r : rows)
        EXPECT_EQ(SvgRequestSize(r.shown, r.natural), r.expected) << r.shown.x << "x" << r.shown.y;
}

std::filesystem::path DejaVu() {
    return TextRasterizer::kDefaultFontDir;
}

TEST(TextRasterizer, RendersWhiteTextSizedByPixelsAndWeight) {
    if (!std::filesystem::exists(DejaVu() / "DejaVuSans.ttf"))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    LogCapture log;
    TextRasterizer texts(DejaVu(), {});  // the text face's own weights
    ASSERT_TRUE(texts.hasFont());
    Surface small = texts.Render("Level 12", 20, false, TextAlignment::Center);
    Surface large = texts.Render("Level 12", 40, false, TextAlignment::Center);
    Surface bold = texts.Render("Level 12", 20, true, TextAlignment::Center);
    Surface twoLines = texts.Render("Level\n12", 20, false, TextAlignment::Center);
    ASSERT_TRUE(small && large && bold && twoLines);
    // Surfaces have whole pixels, so double the font size gives only about double the height.
    EXPECT_NEAR(static_cast<float>(large->h) / static_cast<float>(small->h), 2.0f, 0.25f);
    EXPECT_GT(large->w, small->w * 3 / 2);
    EXPECT_GT(bold->w, small->w);
    EXPECT_GT(twoLines->h, small->h * 3 / 2);
    // Broken in two, the text is only as wide as its longer line.
    EXPECT_LT(twoLines->w, small->w);
    // Glyphs are white; their coverage is in the alpha.
    int inked = 0;
    for (int y = 0; y < small->h; ++y)
        for (int x = 0; x < small->w; ++x) {
            auto* p = static_cast<const std::uint8_t*>(small->pixels) + y * small->pitch + x * 4;
            if (p[3] > 128) {
                ++inked;
                EXPECT_EQ(p[0], 255);
            }
        }
    // Keeps the loop above from passing on a blank surface, where no pixel would be checked for
    // white.
    EXPECT_GT(inked, 20);
    // An empty text gives no surface, and the next check shows that this is not logged as a
    // failure.
    EXPECT_FALSE(texts.Render("", 20, false, TextAlignment::Left));
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(TextRasterizer, MeasuresTheWidestLineAsItDrawsIt) {
    if (!std::filesystem::exists(DejaVu() / "DejaVuSans.ttf"))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TextRasterizer texts;
    for (const char* text : {"LEVEL COMPLETE!", "Sort every colour!", "150"})
        for (int size : {20, 48}) {
            Surface drawn = texts.Render(text, size, true, TextAlignment::Center);
            ASSERT_TRUE(drawn);
            // The width is a float and the surface has whole pixels, hence the tolerance of two.
            EXPECT_NEAR(texts.Width(text, size, true), static_cast<float>(drawn->w), 2.0f)
                << text << " at " << size;
        }
    // Only the widest line counts, so the short first line changes nothing.
    EXPECT_FLOAT_EQ(texts.Width("ab\nabcdef", 30, false), texts.Width("abcdef", 30, false));
    EXPECT_EQ(texts.Width("", 30, false), 0.0f);
}

TEST(TextRasterizer, KeepsWidthsMeasuredWithinItsBound) {
    if (!std::filesystem::exists(DejaVu() / "DejaVuSans.ttf"))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TextRasterizer texts;
    const float level = texts.Width("LEVEL 12", 40, true);
    EXPECT_EQ(texts.keptWidths(), 1u);
    EXPECT_FLOAT_EQ(texts.Width("LEVEL 12", 40, true), level);
    EXPECT_EQ(texts.keptWidths(), 1u) << "asked again, it is not measured again";
    EXPECT_NE(texts.Width("LEVEL 12", 40, false), level) << "kept apart by weight";
    // Every text a long session shows: the kept widths stay bounded.
    for (std::size_t i = 0; i < TextRasterizer::kKeptWidths + 100; ++i) {
        // Each number is a new text, and there are 100 more of them than the bound, so the limit
        // is really reached. It is checked after every call because it must hold at each moment,
        // not just at the end.
        texts.Width(std::to_string(i), 20, false);
        ASSERT_LE(texts.keptWidths(), TextRasterizer::kKeptWidths);
    }
    // Whether or not the loop pushed this width out, the answer must equal the first one: dropping
    // a kept width may cost a new measurement but never change the result.
    EXPECT_FLOAT_EQ(texts.Width("LEVEL 12", 40, true), level);
}

// Titles and buttons (bold texts) take the rounded display face; without it they fall back to
// the bold of the text face, saying so once.
TEST(TextRasterizer, BoldTextTakesTheDisplayFace) {
    if (!std::filesystem::exists(DejaVu() / "DejaVuSans.ttf") ||
        !std::filesystem::exists(TextRasterizer::kDefaultDisplayFace))
        GTEST_SKIP() << "fonts-dejavu-core or fonts-comfortaa is not installed";
    LogCapture log;
    TextRasterizer rounded;
    Surface display = rounded.Render("LEVEL 12", 40, true, TextAlignment::Center);
    Surface plain = rounded.Render("LEVEL 12", 40, false, TextAlignment::Center);
    // Checked here because the second rasterizer below writes to the same capture.
    EXPECT_EQ(log.lines().size(), 0u);
    const auto missing = std::filesystem::temp_directory_path() / "no-display-face.ttf";
    TextRasterizer fallback(DejaVu(), missing);
    // An assertion and not an expectation, since the next line reads the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("fonts-comfortaa"), std::string::npos);
    Surface dejaVuBold = fallback.Render("LEVEL 12", 40, true, TextAlignment::Center);
    ASSERT_TRUE(display && plain && dejaVuBold);
    // Text, size and weight are the same, so a difference in width can only come from the face.
    EXPECT_NE(display->w, dejaVuBold->w) << "another face, not DejaVu's bold";
    EXPECT_EQ(plain->w, fallback.Render("LEVEL 12", 40, false, TextAlignment::Center)->w)
        << "body text keeps its face";
}

TEST(TextRasterizer, WithoutTheFontItSaysSoOnceAndDrawsNoText) {
    LogCapture log;
    TextRasterizer texts(std::filesystem::temp_directory_path() / "no-fonts-here");
    EXPECT_FALSE(texts.hasFont());
    // Asks for bold, plain and bold again, so that neither weight brings a message of its own.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(texts.Render("Play", 30, i % 2 == 0, TextAlignment::Center));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("no-fonts-here"), std::string::npos);
}

}  // namespace
}  // namespace engine
