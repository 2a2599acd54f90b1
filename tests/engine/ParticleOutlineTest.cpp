// The eight-sided outline of a particle texture: nothing that can show under bilinear filtering lies
// outside it, it leaves out the transparent corners of round spots, and textures that give no sure
// outline keep the whole square.
#include "engine/render/ParticleOutline.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A texture whose alpha at a texel centre (u, v in 0..1) is `alpha`, in bytes as images hold it.
std::shared_ptr<eng::Texture2D> Image(int w, int h, const std::function<float(float, float)>& alpha,
                                      eng::FilterMode filter = eng::FilterMode::Bilinear,
                                      eng::TextureWrapMode wrap = eng::TextureWrapMode::Clamp) {
    auto t = std::make_shared<eng::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = alpha((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            t->SetPixel32(x, y, eng::Color32(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f))));
        }
    t->SetFilterMode(filter);
    t->SetWrapMode(wrap);
    t->Apply();
    return t;
}

// Alpha as a bilinear sampler with clamped coordinates reads it at (u, v).
float Sample(const eng::Texture2D& t, float u, float v) {
    const float x = u * static_cast<float>(t.width()) - 0.5f, y = v * static_cast<float>(t.height()) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) { return static_cast<float>(t.GetPixel32(px, py).a); };  // clamped
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Whether (u, v) is inside the convex outline (on an edge counts as inside).
bool Inside(const eng::ParticleOutline& o, float u, float v) {
    for (int i = 0; i < eng::ParticleOutline::kCorners; ++i) {
        const eng::Vector2 a = o.corners()[static_cast<size_t>(i)];
        const eng::Vector2 b = o.corners()[static_cast<size_t>((i + 1) % eng::ParticleOutline::kCorners)];
        if (a == b) continue;
        if ((b.x - a.x) * (v - a.y) - (b.y - a.y) * (u - a.x) < -1e-6f) return false;
    }
    return true;
}

float Disc(float u, float v, float radius) {
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) / radius;
    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
    return a * a * (3.0f - 2.0f * a);
}

TEST(ParticleOutlineTest, NothingVisibleLiesOutsideAndTheCornersOfRoundSpotsAreLeftOut) {
    struct Case {
        const char* what;
        int w, h;
        std::function<float(float, float)> alpha;
        float mostArea;  // the outline covers at most this share of the square
    };
    const Case cases[] = {
        {"soft round spot touching the edges", 64, 64, [](float u, float v) { return Disc(u, v, 0.5f); }, 0.9f},
        {"small spot off the centre", 32, 32,
         [](float u, float v) { return Disc(u + 0.2f, v - 0.1f, 0.2f); }, 0.3f},
        {"four-pointed sparkle", 64, 64,
         [](float u, float v) {
             const float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
             const float star = std::clamp(1.0f - (std::sqrt(x) + std::sqrt(y)) * 0.9f, 0.0f, 1.0f);
             const float glow = std::clamp(1.0f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
             return std::clamp(star * 2.2f + glow * glow * 0.35f, 0.0f, 1.0f);
         },
         0.95f},
        {"round spot in a wide image", 48, 16, [](float u, float v) { return Disc(u, v, 0.5f); }, 0.92f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = Image(c.w, c.h, c.alpha);
        const eng::ParticleOutline outline(*t);
        ASSERT_FALSE(outline.square());
        EXPECT_LE(outline.area(), c.mostArea);
        // Wherever the sampler would read some alpha, the outline covers the point.
        const int steps = 400;
        for (int j = 0; j <= steps; ++j)
            for (int i = 0; i <= steps; ++i) {
                const float u = static_cast<float>(i) / steps, v = static_cast<float>(j) / steps;
                if (Sample(*t, u, v) > 0.0f) {
                    ASSERT_TRUE(Inside(outline, u, v)) << "u " << u << " v " << v;
                }
            }
    }
}

TEST(ParticleOutlineTest, TexturesWithoutASureOutlineKeepTheWholeSquare) {
    struct Case {
        const char* what;
        std::shared_ptr<eng::Texture2D> texture;
    };
    const auto spot = [](float u, float v) { return Disc(u, v, 0.4f); };
    const Case cases[] = {
        {"mipmapped (coarser levels reach further)", Image(32, 32, spot, eng::FilterMode::Trilinear)},
        {"repeating (the far edge shows at this one)", Image(32, 32, spot, eng::FilterMode::Bilinear, eng::TextureWrapMode::Repeat)},
        {"no visible texel", Image(16, 16, [](float, float) { return 0.0f; })},
        {"opaque everywhere", Image(16, 16, [](float, float) { return 1.0f; })},
        {"visible all along the border",
         Image(32, 32, [](float u, float v) { return std::fabs(u - 0.5f) > 0.45f || std::fabs(v - 0.5f) > 0.45f ? 1.0f : 0.0f; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::ParticleOutline outline(*c.texture);
        EXPECT_TRUE(outline.square());
        EXPECT_FLOAT_EQ(outline.area(), 1.0f);
        for (float u : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f})
                EXPECT_TRUE(Inside(outline, u, v));
    }
    EXPECT_TRUE(eng::ParticleOutline::Of(nullptr).square());
}

// The outline of a texture is measured again once its pixels change.
TEST(ParticleOutlineTest, AChangedTextureIsMeasuredAgain) {
    const auto t = Image(32, 32, [](float u, float v) { return Disc(u, v, 0.5f); });
    EXPECT_FALSE(eng::ParticleOutline::Of(t.get()).square());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            t->SetPixel32(x, y, eng::Color32(255, 255, 255, 255));
    t->Apply();
    EXPECT_TRUE(eng::ParticleOutline::Of(t.get()).square());
}

}  // namespace
