#pragma once
// eng::ParticleOutline: the eight-sided outline, in texture coordinates, around the part of a particle
// texture that can show at all. Round soft spots leave their quad's corners fully transparent; a
// particle drawn as this outline instead of its quad leaves out those pixels, and the picture is the
// same (a fragment whose texture alpha is 0 changes nothing under either particle blend).
//
// The outline holds every texel with some alpha together with the reach of bilinear filtering around
// it (one texel), and a little more. Textures that give no sure outline (mipmapped, repeating, empty of
// pixels, or visible too near their own corners) keep the whole square.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>

namespace eng {

class Texture;
class Texture2D;

class ParticleOutline {
public:
    static constexpr int kCorners = 8;

    // The whole square (0,0)..(1,1), as a quad would cover it.
    ParticleOutline();
    // The outline of an image's visible texels.
    explicit ParticleOutline(const Texture2D& texture);
    // The outline of a texture as last seen (kept per texture and version; null: the whole square).
    static const ParticleOutline& Of(const Texture* texture);

    // Whether the outline is the whole square (nothing to leave out: draw a quad).
    bool square() const { return m_Square; }
    // The corners, counter-clockwise from the left end of the bottom edge, in texture coordinates.
    const std::array<Vector2, kCorners>& corners() const { return m_Corners; }
    // The share of the square the outline covers (1 for the square).
    float area() const;

private:
    void MakeSquare();

    bool m_Square = true;
    std::array<Vector2, kCorners> m_Corners;
};

}  // namespace eng
