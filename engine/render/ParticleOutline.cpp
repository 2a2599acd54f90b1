#include "engine/render/ParticleOutline.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// An outline that leaves out less than this share of the square is not worth its extra triangles.
constexpr float kWorthwhileArea = 0.95f;

}  // namespace

ParticleOutline::ParticleOutline() {
    MakeSquare();
}

void ParticleOutline::MakeSquare() {
    m_Square = true;
    // Corners of the square in the outline's order (each corner twice: edges of no length).
    m_Corners = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 0), Vector2(1, 1),
                 Vector2(1, 1), Vector2(0, 1), Vector2(0, 1), Vector2(0, 0)};
}

ParticleOutline::ParticleOutline(const Texture2D& t) {
    MakeSquare();
    const int w = t.width(), h = t.height();
    if (w <= 0 || h <= 0 || t.filterMode() == FilterMode::Trilinear || t.wrapMode() != TextureWrapMode::Clamp)
        return;
    const std::vector<uint8_t>& data = t.data();
    const int bytes = t.bytesPerPixel(), alphaAt = t.format() == TextureFormat::RGBA32 ? 3 : 0;
    if (data.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes)) return;
    // Each visible texel reaches one texel further each way under bilinear filtering (point filtering
    // reaches less); a quarter texel more keeps rounding in the rasteriser's interpolation inside.
    const float du = 1.0f / static_cast<float>(w), dv = 1.0f / static_cast<float>(h);
    const float reachU = 1.25f * du, reachV = 1.25f * dv;
    float minU = 2, maxU = -2, minV = 2, maxV = -2;
    float minSum = 4, maxSum = -4, minDiff = 4, maxDiff = -4;  // u + v and u - v
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = data.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * static_cast<size_t>(bytes);
        for (int x = 0; x < w; ++x) {
            if (row[static_cast<size_t>(x * bytes + alphaAt)] == 0) continue;
            any = true;
            const float cu = (static_cast<float>(x) + 0.5f) * du, cv = (static_cast<float>(y) + 0.5f) * dv;
            const float u0 = cu - reachU, u1 = cu + reachU, v0 = cv - reachV, v1 = cv + reachV;
            minU = std::min(minU, u0);
            maxU = std::max(maxU, u1);
            minV = std::min(minV, v0);
            maxV = std::max(maxV, v1);
            minSum = std::min(minSum, u0 + v0);
            maxSum = std::max(maxSum, u1 + v1);
            minDiff = std::min(minDiff, u0 - v1);
            maxDiff = std::max(maxDiff, u1 - v0);
        }
    }
    if (!any) return;
    minU = std::max(minU, 0.0f);
    minV = std::max(minV, 0.0f);
    maxU = std::min(maxU, 1.0f);
    maxV = std::min(maxV, 1.0f);
    // Where the four diagonal edges meet the four straight ones, each kept on its side of the box.
    auto clampU = [&](float u) { return std::clamp(u, minU, maxU); };
    auto clampV = [&](float v) { return std::clamp(v, minV, maxV); };
    const std::array<Vector2, kCorners> c = {
        Vector2(clampU(minSum - minV), minV),  Vector2(clampU(maxDiff + minV), minV),
        Vector2(maxU, clampV(maxU - maxDiff)), Vector2(maxU, clampV(maxSum - maxU)),
        Vector2(clampU(maxSum - maxV), maxV),  Vector2(clampU(minDiff + maxV), maxV),
        Vector2(minU, clampV(minU - minDiff)), Vector2(minU, clampV(minSum - minU)),
    };
    // The diagonals must cut corners only: along each side the ends keep their order.
    if (c[0].x > c[1].x || c[2].y > c[3].y || c[4].x < c[5].x || c[6].y < c[7].y) return;
    m_Corners = c;
    m_Square = false;
    if (area() > kWorthwhileArea) MakeSquare();
}

float ParticleOutline::area() const {
    float twice = 0.0f;  // the shoelace sum
    for (int i = 0; i < kCorners; ++i) {
        const Vector2& a = m_Corners[static_cast<size_t>(i)];
        const Vector2& b = m_Corners[static_cast<size_t>((i + 1) % kCorners)];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

const ParticleOutline& ParticleOutline::Of(const Texture* texture) {
    static const ParticleOutline kSquare;
    const auto* image = dynamic_cast<const Texture2D*>(texture);
    if (!image) return kSquare;
    // The few particle textures of a scene, each measured once per version.
    struct Entry {
        int id = 0;
        uint64_t version = 0;
        ParticleOutline outline;
    };
    static constexpr int kEntries = 16;
    static std::array<Entry, kEntries> entries;
    static int next = 0;
    const int id = image->GetInstanceID();
    for (const Entry& e : entries)
        if (e.version != 0 && e.id == id && e.version == image->version()) return e.outline;
    Entry& e = entries[static_cast<size_t>(next)];
    next = (next + 1) % kEntries;
    e.id = id;
    e.version = image->version();
    e.outline = ParticleOutline(*image);
    return e.outline;
}

}  // namespace eng
