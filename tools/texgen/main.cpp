// mr_texgen: draws the game's generated textures into a folder of the resource store (the build's
// assets-gen/Textures). Everything is drawn from code, so the repository holds no image files.
//
//   mr_texgen OUTPUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mr_texgen OUTPUT_DIR\n");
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
    return ok ? 0 : 1;
}
