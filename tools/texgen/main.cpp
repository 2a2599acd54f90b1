// mr_texgen: draws the game's generated textures into a folder of the resource store (the build's
// assets-gen/Textures). Everything is drawn from code, so the repository holds no image files.
//
//   mr_texgen OUTPUT_DIR
//   mr_texgen --icon FILE [SIZE]   the program's icon (desktop entry, web app), SIZExSIZE (default 256), PNG
//
// The screens' lettered pictures ("Great!", "Oops!") are drawn with the bold system font that the build
// also copies into the store; without it they are drawn without their words (and a warning).
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, a};
}

// Smooth value noise in 0..1, periodic over `period` cells so tiles repeat seamlessly.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y, int period) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    auto at = [&](int a, int b) {
        return Hash(((a % period) + period) % period, ((b % period) + period) % period);
    };
    float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    return (at(xi, yi) * (1 - u) + at(xi + 1, yi) * u) * (1 - v) +
           (at(xi, yi + 1) * (1 - u) + at(xi + 1, yi + 1) * u) * v;
}

// Antialiased coverage of a band [a, b] at coordinate x, with a soft edge of `soft` units.
float Band(float x, float a, float b, float soft) {
    float inA = std::clamp((x - a) / soft + 0.5f, 0.0f, 1.0f);
    float inB = std::clamp((b - x) / soft + 0.5f, 0.0f, 1.0f);
    return std::min(inA, inB);
}

// Signed distance to a rounded rectangle centred at 0 with half size (hx, hy) and corner radius r.
float RoundedBox(float x, float y, float hx, float hy, float r) {
    float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

bool Write(const std::string& dir, const std::string& name, int w, int h,
           const std::function<Rgba(float, float)>& px) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // u to the right, v upwards (row 0 of the file is the top, v = 1).
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            Rgba c = px(u, v);
            uint8_t* p =
                &data[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    std::string file = dir + "/" + name + ".png";
    if (!stbi_write_png(file.c_str(), w, h, 4, data.data(), w * 4)) {
        std::fprintf(stderr, "mr_texgen: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// The road surface, one repeat along the road (v) and the whole width (u): light paving in soft
// bands, white edge lines and a dashed line between the halves.
Rgba Road(float u, float v) {
    Rgba base = Hex(0x8FA3BF);
    Rgba light = Hex(0xA9BAD2);
    float n = Noise(u * 16.0f, v * 32.0f, 16) * 0.5f + Noise(u * 64.0f, v * 128.0f, 64) * 0.5f;
    Rgba c = Mix(base, light, n * 0.35f);
    // Paving bands across the road: every quarter of a repeat, a slightly lighter slab.
    float slab = std::fmod(v * 4.0f, 1.0f);
    c = Mix(c, light, Band(slab, 0.0f, 0.5f, 0.02f) * 0.18f);
    // Seams between slabs.
    c = Mix(c, Hex(0x7488A6),
            Band(slab, -0.01f, 0.01f, 0.01f) * 0.6f + Band(slab, 0.99f, 1.01f, 0.01f) * 0.6f);
    // Edge lines.
    Rgba white = Hex(0xFFFFFF);
    c = Mix(c, white, Band(u, 0.03f, 0.06f, 0.006f) + Band(u, 0.94f, 0.97f, 0.006f));
    // Dashed centre line: dashes over the first half of each repeat.
    float dash = Band(v, 0.1f, 0.45f, 0.01f) + Band(v, 0.6f, 0.95f, 0.01f);
    c = Mix(c, white, Band(u, 0.49f, 0.51f, 0.006f) * std::min(dash, 1.0f) * 0.85f);
    return c;
}

// Grass beside the road, tiling both ways.
Rgba Grass(float u, float v) {
    float n = Noise(u * 8.0f, v * 8.0f, 8) * 0.6f + Noise(u * 32.0f, v * 32.0f, 32) * 0.4f;
    return Mix(Hex(0x74C365), Hex(0x9BDB6E), n);
}

// A white rounded rectangle with a darker rim (panels and buttons, drawn sliced).
Rgba RoundedRect(float u, float v) {
    float d = RoundedBox(u - 0.5f, v - 0.5f, 0.47f, 0.47f, 0.18f);
    float inside = std::clamp(0.5f - d * 128.0f, 0.0f, 1.0f);
    float rim = std::clamp(0.5f - (d + 0.05f) * 128.0f, 0.0f, 1.0f);
    Rgba c = Mix(Hex(0xD8DEE8), Hex(0xFFFFFF), rim);
    c.a = inside;
    return c;
}

// A soft round spot (particles, glows).
Rgba SoftCircle(float u, float v) {
    float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
    float a = std::clamp(1.0f - d, 0.0f, 1.0f);
    return {1, 1, 1, a * a * (3.0f - 2.0f * a)};
}

// A four-pointed sparkle (celebration and evolution effects).
Rgba Sparkle(float u, float v) {
    float x = std::fabs(u - 0.5f) * 2.0f, y = std::fabs(v - 0.5f) * 2.0f;
    float star = std::clamp(1.0f - (std::sqrt(x) + std::sqrt(y)) * 0.9f, 0.0f, 1.0f);
    float glow = std::clamp(1.0f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
    float a = std::clamp(star * 2.2f + glow * glow * 0.35f, 0.0f, 1.0f);
    return {1, 1, 1, a};
}

// ---- Screens: buttons, gauge, stars, bursts, ribbons, confetti and the reaction pictures ----

// Straight-alpha "over": `top` drawn over `base`.
Rgba Over(const Rgba& base, const Rgba& top) {
    float a = top.a + base.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto ch = [&](float t, float b) { return (t * top.a + b * base.a * (1.0f - top.a)) / a; };
    return {ch(top.r, base.r), ch(top.g, base.g), ch(top.b, base.b), a};
}
Rgba WithAlpha(Rgba c, float a) {
    c.a *= std::clamp(a, 0.0f, 1.0f);
    return c;
}
// Coverage of a shape from its signed distance in pixels (negative inside), antialiased over a pixel.
float Fill(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}
// Coverage with a soft edge `soft` pixels wide (shadows, glows).
float Soft(float d, float soft) {
    float t = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A coverage image (0..1), row 0 at the top, sampled in pixel units.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return a[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
    // Bilinear, pixel centres at +0.5.
    float Sample(float x, float y) const {
        if (a.empty()) return 0.0f;
        x -= 0.5f;
        y -= 0.5f;
        int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
        return (At(xi, yi) * (1 - fx) + At(xi + 1, yi) * fx) * (1 - fy) +
               (At(xi, yi + 1) * (1 - fx) + At(xi + 1, yi + 1) * fx) * fy;
    }
};

// The bold font's bytes (empty when it is not installed).
const std::vector<unsigned char>& BoldFont() {
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// An ASCII word in the bold font, `pixelHeight` tall, centred in a w×h mask (empty without the font).
Mask Word(const std::string& word, int w, int h, float pixelHeight) {
    Mask m;
    const std::vector<unsigned char>& font = BoldFont();
    stbtt_fontinfo info;
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        std::fprintf(stderr,
                     "mr_texgen: warning: DejaVuSans-Bold not found; \"%s\" is drawn without letters\n",
                     word.c_str());
        return m;
    }
    m.w = w;
    m.h = h;
    m.a.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    // Lay the glyphs out on a baseline at 0 and measure their ink.
    struct Placed {
        int cp;
        float x;
    };
    std::vector<Placed> placed;
    float pen = 0.0f;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (size_t i = 0; i < word.size(); ++i) {
        int cp = static_cast<unsigned char>(word[i]);
        placed.push_back({cp, pen});
        int bx0, by0, bx1, by1;
        stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &bx0, &by0, &bx1, &by1);
        x0 = std::min(x0, static_cast<int>(pen) + bx0);
        x1 = std::max(x1, static_cast<int>(pen) + bx1);
        y0 = std::min(y0, by0);
        y1 = std::max(y1, by1);
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < word.size())
            pen += static_cast<float>(
                       stbtt_GetCodepointKernAdvance(&info, cp, static_cast<unsigned char>(word[i + 1]))) *
                   scale;
    }
    if (x1 <= x0 || y1 <= y0) return m;
    float ox =
        std::floor((static_cast<float>(w) - static_cast<float>(x1 - x0)) * 0.5f) - static_cast<float>(x0);
    float oy =
        std::floor((static_cast<float>(h) - static_cast<float>(y1 - y0)) * 0.5f) - static_cast<float>(y0);
    for (const Placed& p : placed) {
        float gx = ox + p.x;
        float shift = gx - std::floor(gx);
        int bx0, by0, bx1, by1;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, p.cp, scale, scale, shift, 0.0f, &bx0, &by0, &bx1, &by1);
        int gw = bx1 - bx0, gh = by1 - by0;
        if (gw <= 0 || gh <= 0) continue;
        std::vector<unsigned char> glyph(static_cast<size_t>(gw) * static_cast<size_t>(gh));
        stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shift, 0.0f, p.cp);
        int px = static_cast<int>(std::floor(gx)) + bx0, py = static_cast<int>(oy) + by0;
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                int tx = px + x, ty = py + y;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                float& dst = m.a[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)];
                dst = std::max(
                    dst,
                    static_cast<float>(
                        glyph[static_cast<size_t>(y) * static_cast<size_t>(gw) + static_cast<size_t>(x)]) /
                        255.0f);
            }
    }
    return m;
}

// The mask grown by `radius` pixels (a round brush): outlines and shadows of lettering.
Mask Dilate(const Mask& m, float radius) {
    Mask out = m;
    if (m.a.empty()) return out;
    int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<int, int>> offsets;
    std::vector<float> weights;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            float wgt = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (wgt <= 0.0f) continue;
            offsets.emplace_back(dx, dy);
            weights.push_back(wgt);
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0.0f;
            for (size_t k = 0; k < offsets.size() && best < 1.0f; ++k)
                best = std::max(best, m.At(x + offsets[k].first, y + offsets[k].second) * weights[k]);
            out.a[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)] = best;
        }
    return out;
}

// Signed distance to a five-pointed star of outer radius r (point up), inner ratio rf.
float Star5(float x, float y, float r, float rf) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    x = std::fabs(x);
    float d1 = std::max(k1x * x + k1y * y, 0.0f);
    x -= 2.0f * d1 * k1x;
    y -= 2.0f * d1 * k1y;
    float d2 = std::max(k2x * x + k2y * y, 0.0f);
    x -= 2.0f * d2 * k2x;
    y -= 2.0f * d2 * k2y;
    x = std::fabs(x);
    y -= r;
    float bax = rf * -k1y - 0.0f, bay = rf * k1x - 1.0f;
    float hh = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
    float ex = x - bax * hh, ey = y - bay * hh;
    float s = (y * bax - x * bay) > 0 ? 1.0f : -1.0f;
    return std::sqrt(ex * ex + ey * ey) * s;
}

// A four-pointed twinkle at (cx, cy) of half size s (pixel units): accents on the pictures.
float Twinkle(float x, float y, float cx, float cy, float s) {
    float dx = std::fabs(x - cx) / s, dy = std::fabs(y - cy) / s;
    return std::clamp(1.0f - (std::sqrt(dx) + std::sqrt(dy)) * 0.95f, 0.0f, 1.0f) * 3.0f;
}

// A big pill button (3:1), white to be tinted: a face with a glossy top, a darker lip below and a soft
// drop shadow. Drawn simple (not sliced) on buttons of the same proportions.
Rgba Button(float u, float v) {
    const float W = 384, H = 128;
    float x = u * W - W * 0.5f, y = v * H - H * 0.5f;  // y up
    float hx = W * 0.5f - 8, hy = H * 0.5f - 12, r = hy;
    Rgba c{0, 0, 0, 0};
    c = Over(c, WithAlpha(Hex(0x000000), 0.28f * Soft(RoundedBox(x, y + 9, hx, hy, r), 10.0f)));
    c = Over(c, WithAlpha(Hex(0x9A9A9A), Fill(RoundedBox(x, y + 6, hx, hy - 2, r - 2))));
    float face = RoundedBox(x, y + 1, hx, hy - 5, r - 5);
    float t = std::clamp((y + hy) / (2 * hy), 0.0f, 1.0f);
    Rgba body = Mix(Hex(0xD9D9D9), Hex(0xFFFFFF), t);
    c = Over(c, WithAlpha(body, Fill(face)));
    // Gloss: a soft band across the upper half of the face.
    float gloss = Fill(RoundedBox(x, y - hy * 0.42f, hx - 18, hy * 0.34f, hy * 0.34f));
    c = Over(c, WithAlpha(Hex(0xFFFFFF), gloss * 0.55f * Fill(face)));
    return c;
}

// The level gauge's frame (4:1): a white rim round a dark well.
Rgba GaugeFrame(float u, float v) {
    const float W = 256, H = 64;
    float x = u * W - W * 0.5f, y = v * H - H * 0.5f;
    float hx = W * 0.5f - 4, hy = H * 0.5f - 4;
    Rgba c{0, 0, 0, 0};
    c = Over(c, WithAlpha(Hex(0x000000), 0.3f * Soft(RoundedBox(x, y + 3, hx, hy, hy), 6.0f)));
    c = Over(c, WithAlpha(Hex(0xFFFFFF), Fill(RoundedBox(x, y, hx, hy, hy))));
    c = Over(c, WithAlpha(Hex(0x262B4D), Fill(RoundedBox(x, y, hx - 6, hy - 6, hy - 6))));
    return c;
}

// The gauge's bar (4:1, the frame's well inset by 3 pixels), white to be tinted, with a light top.
Rgba GaugeBar(float u, float v) {
    const float W = 256, H = 64;
    float x = u * W - W * 0.5f, y = v * H - H * 0.5f;
    float hx = W * 0.5f - 13, hy = H * 0.5f - 13;
    float t = std::clamp((y + hy) / (2 * hy), 0.0f, 1.0f);
    Rgba c = Mix(Hex(0xB8B8B8), Hex(0xFFFFFF), t);
    c = Mix(c, Hex(0xFFFFFF), Band(y, hy * 0.25f, hy * 0.7f, 2.0f) * 0.6f);
    c.a = Fill(RoundedBox(x, y, hx, hy, hy));
    return c;
}

// A chunky five-pointed star, white to be tinted, lit from the top left, with a darker rim.
Rgba Star(float u, float v) {
    const float S = 128;
    float x = u * S - S * 0.5f, y = v * S - S * 0.5f + 4;
    float d = Star5(x, y, 52.0f, 0.5f) - 6.0f;
    float light = std::clamp(0.5f + (y - x) / 140.0f, 0.0f, 1.0f);
    Rgba c{0, 0, 0, 0};
    c = Over(c, WithAlpha(Hex(0x000000), 0.25f * Soft(Star5(x, y + 5, 52.0f, 0.5f) - 6.0f, 6.0f)));
    c = Over(c, WithAlpha(Hex(0xB0B0B0), Fill(d)));
    c = Over(c, WithAlpha(Mix(Hex(0xE2E2E2), Hex(0xFFFFFF), light), Fill(d + 5.0f)));
    return c;
}

// Light rays round a glow, white, fading outwards (behind titles; turned slowly).
Rgba Burst(float u, float v) {
    float x = u * 2.0f - 1.0f, y = v * 2.0f - 1.0f;
    float r = std::sqrt(x * x + y * y);
    float ang = std::atan2(y, x);
    float rays = Band(std::cos(ang * 10.0f), -0.1f, 2.0f, 0.2f);
    float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
    float glow = std::clamp(1.0f - r * 1.6f, 0.0f, 1.0f);
    return {1, 1, 1, std::clamp(rays * fade * 0.85f + glow * glow * 0.6f, 0.0f, 1.0f)};
}

// A title ribbon (4:1), white to be tinted: a slightly arched band with folded, notched tails.
Rgba Ribbon(float u, float v) {
    const float W = 512, H = 128;
    float x = u * W, y = v * H;
    float nx = (x - W * 0.5f) / (W * 0.5f);
    float arch = (1.0f - nx * nx) * 10.0f;  // the middle rides higher
    Rgba c{0, 0, 0, 0};
    // Tails behind the band, lower and darker, with a V notch at their outer ends.
    float tailMid = H * 0.38f + arch, tailHalf = H * 0.22f;
    float ax = std::fabs(x - W * 0.5f);
    float notch = (W * 0.5f - 6) - ax - (tailHalf - std::fabs(y - tailMid)) * 0.7f;
    float tail =
        std::min(Band(y, tailMid - tailHalf, tailMid + tailHalf, 1.0f), std::clamp(notch, 0.0f, 1.0f));
    tail *= Band(ax, W * 0.30f, W * 0.5f, 1.0f);
    c = Over(c, WithAlpha(Hex(0x000000), 0.2f * Soft(std::fabs(y + 6 - tailMid) - tailHalf, 6.0f) *
                                             Band(ax, W * 0.3f, W * 0.49f, 4.0f)));
    c = Over(c, WithAlpha(Hex(0xA8A8A8), tail));
    // The folds where the band turns under.
    float fold =
        Band(ax, W * 0.36f, W * 0.41f, 1.0f) * Band(y, tailMid - tailHalf, tailMid + tailHalf + 2.0f, 1.0f);
    c = Over(c, WithAlpha(Hex(0x7A7A7A), fold));
    // The band.
    float bandMid = H * 0.55f + arch, bandHalf = H * 0.27f;
    float band = Band(y, bandMid - bandHalf, bandMid + bandHalf, 1.0f) * Band(ax, -1.0f, W * 0.41f, 1.0f);
    c = Over(c, WithAlpha(Hex(0x000000), 0.22f * Soft(std::fabs(y + 7 - bandMid) - bandHalf, 8.0f) *
                                             Band(ax, -1.0f, W * 0.41f, 6.0f)));
    float t = std::clamp((y - (bandMid - bandHalf)) / (2 * bandHalf), 0.0f, 1.0f);
    Rgba body = Mix(Hex(0xD4D4D4), Hex(0xFFFFFF), t);
    body = Mix(body, Hex(0xFFFFFF),
               Band(y, bandMid + bandHalf * 0.55f, bandMid + bandHalf * 0.75f, 1.5f) * 0.7f);
    c = Over(c, WithAlpha(body, band));
    return c;
}

// A confetti strip in a square (particles are square quads), white to be tinted.
Rgba Confetti(float u, float v) {
    float d = RoundedBox((u - 0.5f) * 32.0f, (v - 0.5f) * 32.0f, 13.0f, 6.5f, 2.0f);
    Rgba c = Mix(Hex(0xDDDDDD), Hex(0xFFFFFF), v);
    c.a = Fill(d);
    return c;
}

// A reaction picture (2:1): a coloured shape (signed distance in pixels, y down) behind a lettered word.
struct Picture {
    std::function<float(float, float)> shape;
    Rgba top, bottom, rim, ink, outline, shadow;
    Mask word, wordOutline;
    float slant;
};
Rgba DrawPicture(const Picture& p, float u, float v, float W, float H) {
    float x = u * W, y = (1.0f - v) * H;  // pixels, y down
    Rgba c{0, 0, 0, 0};
    c = Over(c, WithAlpha(Hex(0x000000), 0.25f * Soft(p.shape(x, y - 8), 8.0f)));
    float d = p.shape(x, y);
    c = Over(c, WithAlpha(p.rim, Fill(d)));
    float t = std::clamp(y / H, 0.0f, 1.0f);
    c = Over(c, WithAlpha(Hex(0xFFFFFF), Fill(d + 6.0f)));
    c = Over(c, WithAlpha(Mix(p.top, p.bottom, t), Fill(d + 12.0f)));
    // A highlight along the upper inside edge.
    c = Over(c, WithAlpha(Hex(0xFFFFFF), 0.35f * Fill(d + 18.0f) * (1.0f - Fill(d + 30.0f)) *
                                             std::clamp(1.0f - t * 2.0f, 0.0f, 1.0f)));
    // The word, slanted: sample the masks with the shear undone.
    float sx = x + p.slant * (y - H * 0.5f);
    c = Over(c, WithAlpha(p.shadow, p.wordOutline.Sample(sx + 2.0f, y - 7.0f)));
    c = Over(c, WithAlpha(p.outline, p.wordOutline.Sample(sx, y)));
    float ty = std::clamp((y - H * 0.3f) / (H * 0.4f), 0.0f, 1.0f);
    c = Over(c, WithAlpha(Mix(Hex(0xFFFFFF), p.ink, ty), p.word.Sample(sx, y)));
    return c;
}

// The program's icon: a round green monster with big eyes on a warm rounded square, as the stores and
// desktops show it (transparent outside the square).
Rgba Icon(float u, float v) {
    const float S = 256;
    float x = u * S - S * 0.5f, y = v * S - S * 0.5f;  // y up
    Rgba c{0, 0, 0, 0};
    float tile = RoundedBox(x, y, 120, 120, 44);
    float t = std::clamp((y + 120) / 240, 0.0f, 1.0f);
    c = Over(c, WithAlpha(Mix(Hex(0xFF5E7E), Hex(0xFFB347), t), Fill(tile)));
    // The monster: a soft shadow on the ground, the body, a lighter belly, two eyes and a small horn.
    auto circle = [&](float cx, float cy, float r) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; };
    float sx = x / 72, sy = (y + 92) / 16;
    c = Over(c, WithAlpha(Hex(0x000000), 0.3f * Soft((std::sqrt(sx * sx + sy * sy) - 1.0f) * 16, 10.0f)));
    float horn = std::max(std::fabs(x) * 1.6f + (y - 96) * 1.0f, -(y - 58));
    c = Over(c, WithAlpha(Hex(0xFFE066), Fill(horn)));
    float body = circle(0, -4, 82);
    c = Over(c, WithAlpha(Hex(0x3E9E4F), Fill(body)));
    c = Over(c, WithAlpha(Mix(Hex(0x58C76A), Hex(0x8BE08F), t), Fill(body + 6)));
    c = Over(c, WithAlpha(Hex(0xD9F7C9), 0.8f * Fill(circle(0, -40, 40))));
    for (float side : {-1.0f, 1.0f}) {
        c = Over(c, WithAlpha(Hex(0x1E3A24), Fill(circle(side * 30, 18, 26))));
        c = Over(c, WithAlpha(Hex(0xFFFFFF), Fill(circle(side * 30, 18, 22))));
        c = Over(c, WithAlpha(Hex(0x1B1B2F), Fill(circle(side * 30 + 5, 14, 11))));
        c = Over(c, WithAlpha(Hex(0xFFFFFF), Fill(circle(side * 30 + 9, 20, 4))));
    }
    // A small smile.
    float mouth = std::fabs(circle(0, -10, 22)) - 3.5f;
    c = Over(c, WithAlpha(Hex(0x1E3A24), Fill(std::max(mouth, y + 16))));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--icon") {
        const std::filesystem::path file = argv[2];
        const int size = argc == 4 ? std::atoi(argv[3]) : 256;
        if (file.extension() != ".png" || size < 16 || size > 4096) {
            std::fprintf(stderr, "usage: mr_texgen --icon FILE.png [SIZE from 16 to 4096]\n");
            return 2;
        }
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        const std::string dir = file.has_parent_path() ? file.parent_path().string() : std::string(".");
        return Write(dir, file.stem().string(), size, size, Icon) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: mr_texgen OUTPUT_DIR | mr_texgen --icon FILE.png [SIZE]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "mr_texgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = Write(dir, "Road", 256, 512, Road) && Write(dir, "Grass", 256, 256, Grass) &&
              Write(dir, "RoundedRect", 128, 128, RoundedRect) &&
              Write(dir, "SoftCircle", 64, 64, SoftCircle) && Write(dir, "Sparkle", 64, 64, Sparkle);
    // The screens.
    ok = ok && Write(dir, "UIButton", 384, 128, Button) && Write(dir, "UIGaugeFrame", 256, 64, GaugeFrame) &&
         Write(dir, "UIGaugeBar", 256, 64, GaugeBar) && Write(dir, "UIStar", 128, 128, Star) &&
         Write(dir, "UIBurst", 256, 256, Burst) && Write(dir, "UIRibbon", 512, 128, Ribbon) &&
         Write(dir, "UIConfetti", 32, 32, Confetti);
    const float PW = 512, PH = 256;
    Picture great;
    great.shape = [=](float x, float y) {
        // A spiky star burst, wider than tall.
        float nx = (x - PW * 0.5f) / (PW * 0.47f), ny = (y - PH * 0.5f) / (PH * 0.45f);
        float q = std::sqrt(nx * nx + ny * ny);
        float ang = std::atan2(ny, nx) + 0.13f;
        float spike = std::fabs(std::fmod(ang / (2.0f * 3.14159265f) * 16.0f + 16.0f, 1.0f) * 2.0f - 1.0f);
        return (q - (0.86f + 0.14f * (1.0f - spike))) * PH * 0.45f;
    };
    great.top = Hex(0xFFE14D);
    great.bottom = Hex(0xFF8A1F);
    great.rim = Hex(0xB8325A);
    great.ink = Hex(0xFFF3B0);
    great.outline = Hex(0xC2185B);
    great.shadow = Hex(0x5E0B30);
    great.word = Word("Great!", static_cast<int>(PW), static_cast<int>(PH), 112.0f);
    great.wordOutline = Dilate(great.word, 9.0f);
    great.slant = 0.18f;
    Picture oops;
    oops.shape = [=](float x, float y) {
        // A puffy cloud: the union of a few round lobes.
        const float lobes[][3] = {{0.50f, 0.55f, 0.30f}, {0.27f, 0.60f, 0.20f}, {0.73f, 0.60f, 0.20f},
                                  {0.36f, 0.38f, 0.19f}, {0.62f, 0.36f, 0.21f}, {0.17f, 0.64f, 0.14f},
                                  {0.83f, 0.64f, 0.14f}, {0.40f, 0.68f, 0.2f},  {0.60f, 0.68f, 0.2f}};
        float d = 1e9f;
        for (const auto& l : lobes) {
            float dx = (x - l[0] * PW) / (PW * 0.5f), dy = (y - l[1] * PH) / PH;
            d = std::min(d, (std::sqrt(dx * dx + dy * dy) - l[2]) * PH);
        }
        return d;
    };
    oops.top = Hex(0x8FD3FF);
    oops.bottom = Hex(0x4A7BFF);
    oops.rim = Hex(0x1F2A6B);
    oops.ink = Hex(0xD8ECFF);
    oops.outline = Hex(0x23307A);
    oops.shadow = Hex(0x0E1440);
    oops.word = Word("Oops!", static_cast<int>(PW), static_cast<int>(PH), 104.0f);
    oops.wordOutline = Dilate(oops.word, 9.0f);
    oops.slant = -0.1f;
    ok = ok && Write(dir, "UIReactionGreat", 512, 256, [&](float u, float v) {
             Rgba c = DrawPicture(great, u, v, PW, PH);
             float x = u * PW, y = (1.0f - v) * PH;
             float tw = std::max(
                 {Twinkle(x, y, 70, 50, 26), Twinkle(x, y, 455, 205, 22), Twinkle(x, y, 470, 60, 14)});
             return Over(c, WithAlpha(Hex(0xFFFFFF), tw));
         });
    ok = ok && Write(dir, "UIReactionOops", 512, 256, [&](float u, float v) {
             Rgba c = DrawPicture(oops, u, v, PW, PH);
             // Two sweat drops off the upper right: a round bottom drawn up to a point.
             float x = u * PW, y = (1.0f - v) * PH;
             for (const auto& drop : {std::array<float, 3>{452, 50, 13}, std::array<float, 3>{486, 88, 9}}) {
                 float dx = x - drop[0], dy = y - drop[1], r = drop[2];
                 float d = std::sqrt(dx * dx + dy * dy) - r;
                 float apex = drop[1] - r * 2.4f;
                 if (y > apex && y < drop[1])
                     d = std::min(d, std::fabs(dx) - r * (y - apex) / (drop[1] - apex));
                 c = Over(c, WithAlpha(Hex(0x23307A), Fill(d)));
                 c = Over(c, WithAlpha(Hex(0xBFE6FF), Fill(d + 3.0f)));
             }
             return c;
         });
    return ok ? 0 : 1;
}
