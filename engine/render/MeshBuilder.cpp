/*
 * Generates flat-shaded triangle meshes for simple shapes and reads meshes from JSON. Each shape
 * function works out corners and hands them to FlatWriter, which appends positions, normals,
 * texture coordinates and indices in step. The sphere, capsule, cylinder and cone are outlines
 * turned around Y by Revolve; the torus has its own grid. Those five go through Shape, which runs
 * the same build step again with fewer segments to fill the mesh's coarse levels, while Box, Plane
 * and Quad are written once. FromJson calls one of these by name or loads and checks raw arrays.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/render/Mesh.h"
#include "engine/serialize/Reflect.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

namespace {

// Appends flat triangles to a mesh (or to the geometry of a coarse version: the same arrays).
template <class Out>
struct FlatWriter {
    // Held by reference, not owned: the target must outlive the writer.
    Out& m;
    void Tri(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ta, const Vector2& tb,
             const Vector2& tc) {
        Vector3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // The length is twice the triangle's area. Returning before anything is appended keeps the
        // four arrays in step and avoids a division by zero.
        if (len < 1e-9f) return;  // degenerate (a pole of a sphere)
        n /= len;
        // Taken before the corners are appended, so it numbers the first new one: with 6 vertices
        // present the triangle gets indices 6, 7, 8.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.uv.insert(m.uv.end(), {ta, tb, tc});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    // A triangle facing away from `inside`-ness: flipped when its normal points against `outward`.
    void TriOutward(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ta,
                    const Vector2& tb, const Vector2& tc, const Vector3& outward) {
        // Only the sign of the dot product counts, so neither vector needs unit length. Swapping b
        // and c reverses the normal Tri computes; their texture coordinates are swapped too, so
        // each stays with its corner.
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, outward) < 0.0f)
            Tri(a, c, b, ta, tc, tb);
        else
            Tri(a, b, c, ta, tb, tc);
    }
    // Corners clockwise seen from the front: bottom-left, top-left, top-right, bottom-right.
    void Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& t0,
              const Vector2& t1, const Vector2& t2, const Vector2& t3) {
        Tri(p0, p1, p2, t0, t1, t2);
        Tri(p0, p2, p3, t0, t2, t3);
    }
};
// Lets `FlatWriter w{target}` work out the target's type, whether a Mesh or the geometry of a
// coarse level.
template <class Out>
FlatWriter(Out&) -> FlatWriter<Out>;

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->SetName(name);
    m->colors.clear();
    m->MarkChanged();
    return m;
}

// A profile of (radius, y) points from top to bottom, revolved around Y.
template <class Out>
void Revolve(Out& into, const std::vector<Vector2>& profile, int segments) {
    FlatWriter w{into};
    segments = std::max(segments, 3);
    float vTotal = 0.0f;
    // Path length from the top to each point, so texture v follows distance along the outline, not
    // the point's number. A cylinder of radius 0.5 and height 2 has steps of 0.5, 2 and 0.5:
    // lengths 0, 0.5, 2.5, 3 and v of 1, 0.833, 0.167, 0.
    std::vector<float> vAt(profile.size(), 0.0f);
    for (size_t k = 1; k < profile.size(); ++k)
        vAt[k] = vTotal += glm::length(profile[k] - profile[k - 1]);
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vector2 p = profile[k], q = profile[k + 1];
        Vector2 d = q - p;
        // The step turned by a quarter: a side going down, (0, -2), gives (2, 0), and a top cap
        // going out, (0.5, 0), gives (0, 0.5). A profile listed from bottom to top would turn the
        // faces inside out.
        Vector2 outward2(-d.y, d.x);  // away from the axis for a top-to-bottom profile
        // A repeated point spans no surface; a capsule no taller than its diameter can have one
        // where its halves meet.
        if (outward2.x == 0 && outward2.y == 0) continue;
        float v0 = vTotal > 0 ? 1.0f - vAt[k] / vTotal : 0.0f,
              v1 = vTotal > 0 ? 1.0f - vAt[k + 1] / vTotal : 0.0f;
        for (int j = 0; j < segments; ++j) {
            float a0 = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float a1 = 2.0f * Mathf::PI * static_cast<float>(j + 1) / static_cast<float>(segments);
            float u0 = static_cast<float>(j) / static_cast<float>(segments);
            float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
            Vector3 p0(p.x * std::cos(a0), p.y, p.x * std::sin(a0)),
                p1(p.x * std::cos(a1), p.y, p.x * std::sin(a1));
            Vector3 q0(q.x * std::cos(a0), q.y, q.x * std::sin(a0)),
                q1(q.x * std::cos(a1), q.y, q.x * std::sin(a1));
            // The middle of the segment is where its flat facet faces.
            float am = (a0 + a1) * 0.5f;
            Vector3 out(outward2.x * std::cos(am), outward2.y, outward2.x * std::sin(am));
            // A profile point on the axis makes its two corners coincide, so one of these
            // triangles has no area and Tri drops it: a band touching a pole adds one triangle per
            // segment, other bands two.
            w.TriOutward(p0, p1, q1, {u0, v0}, {u1, v0}, {u1, v1}, out);
            w.TriOutward(p0, q1, q0, {u0, v0}, {u1, v1}, {u0, v1}, out);
        }
    }
}

// Gives `rings` + 1 points at equal angles from the top pole to the bottom one; `rings` divides,
// so it must be at least 1.
std::vector<Vector2> SphereProfile(float radius, int rings) {
    std::vector<Vector2> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        profile.emplace_back(radius * std::sin(t), radius * std::cos(t));
    }
    // sin(pi) in floats is not exactly zero. Exact zeros make the corners at a pole coincide, so
    // Revolve leaves no slivers there.
    profile.front().x = 0;
    profile.back().x = 0;
    return profile;
}

std::vector<Vector2> CapsuleProfile(float radius, float height, int rings) {
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5, which puts the
    // hemisphere centres at y = 0.5 and -0.5. A height below twice the radius gives 0, so the
    // result is a sphere of that radius, taller than the height asked for.
    float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vector2> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        profile.emplace_back(radius * std::sin(t), half + radius * std::cos(t));
    }
    // The equator is listed a second time, now at -half; the step between the two equator points
    // becomes the straight side.
    for (int i = 0; i <= rings; ++i) {
        float t = 0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        profile.emplace_back(radius * std::sin(t), -half + radius * std::cos(t));
    }
    profile.front().x = 0;
    profile.back().x = 0;
    return profile;
}

template <class Out>
void TorusInto(Out& into, float radius, float tube, int segments, int sides) {
    FlatWriter w{into};
    // `i` goes around the Y axis and `j` around the tube, where j = 0 is the outer edge at radius
    // + tube. An index one past the last comes round to the start, so the loops need no wrapping.
    auto point = [&](int i, int j) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        float b = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(sides);
        float r = radius + tube * std::cos(b);
        return Vector3(r * std::cos(a), tube * std::sin(b), r * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            Vector3 p00 = point(i, j), p10 = point(i + 1, j), p11 = point(i + 1, j + 1),
                    p01 = point(i, j + 1);
            float am = 2.0f * Mathf::PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
            Vector3 centre(radius * std::cos(am), 0, radius * std::sin(am));
            // From the tube's centre line to the middle of the quad; TriOutward uses it only to
            // choose the winding.
            Vector3 out = (p00 + p10 + p11 + p01) * 0.25f - centre;
            float u0 = static_cast<float>(i) / static_cast<float>(segments),
                  u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
            float v0 = static_cast<float>(j) / static_cast<float>(sides),
                  v1 = static_cast<float>(j + 1) / static_cast<float>(sides);
            w.TriOutward(p00, p10, p11, {u0, v0}, {u1, v0}, {u1, v1}, out);
            w.TriOutward(p00, p11, p01, {u0, v0}, {u1, v1}, {u0, v1}, out);
        }
    }
}


// The segments (or rings, or sides) of a shape at a level of detail: all of them at level 0, half
// (rounded down) at level 1, a quarter at level 2; never fewer than `least`, what the shape needs at that
// level (a level-2 ball of four slices and three bands still reads as round, a smaller one as a gem).
int SegmentsAt(int level, int count, int least) {
    // A count of 12 gives 12, 6 and 3, the last raised to 4 if `least` is 4. Level 0 ignores
    // `least`, so callers clamp the count beforehand.
    return level == 0 ? count : std::max(least, count >> level);
}

// A shape built by `build(out, level)` into a mesh at level 0 and, when `coarser`, again with fewer
// segments into the mesh's coarse levels; each is kept only when it has fewer triangles than the one
// before.
template <class Build>
std::shared_ptr<Mesh> Shape(const char* name, bool coarser, const Build& build) {
    auto mesh = std::make_shared<Mesh>();
    // `build` gets a Mesh here and a Mesh::Geometry below, so it must accept both and write only
    // the arrays they share.
    build(*mesh, 0);
    Finish(mesh, name);
    size_t finer = mesh->indices.size();
    for (int level = 1; coarser && level <= Mesh::kCoarseLevels; ++level) {
        Mesh::Geometry g;
        build(g, level);
        // The minimums can make a later level larger: a sphere of 4 segments and 2 rings has 24
        // indices, then 18, but level 2 would take 48, so the loop ends with one coarse level.
        if (g.indices.size() >= finer) break;
        finer = g.indices.size();
        mesh->SetCoarse(std::move(g), level);
    }
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    FlatWriter w{*mesh};
    Vector3 h = size * 0.5f;
    // Each face: outward normal and the direction that is "up" when looking at it.
    const Vector3 faces[6][2] = {
        {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}},
    };
    for (const auto& f : faces) {
        Vector3 n = f[0], v = f[1];
        Vector3 u = glm::cross(n, v);  // "right" seen from outside
        // These products go component by component, so one `h` serves every face. For the first
        // face of a unit box u = (1, 0, 0) and c = (0, 0, -0.5), and the first corner is (-0.5,
        // -0.5, -0.5).
        Vector3 c = n * h, du = u * h, dv = v * h;
        w.Quad(c - du - dv, c - du + dv, c + du + dv, c + du - dv, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    }
    return Finish(mesh, "Box");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Coarse levels are tried only when halving lowers at least one of the counts. The default 12
    // by 8 becomes 6 by 4 and then 4 by 3: 168, 36 and 16 triangles.
    return Shape("Sphere", SegmentsAt(1, segments, 3) < segments || SegmentsAt(1, rings, 2) < rings,
                 [&](auto& out, int level) {
                     const int least = level == 2 ? 1 : 0;  // a quarter keeps four slices, three bands
                     Revolve(out, SphereProfile(radius, SegmentsAt(level, rings, 2 + least)),
                             SegmentsAt(level, segments, 3 + least));
                 });
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // `rings` counts the bands of one hemisphere. The default 3 is already down to 1 at level 1,
    // so level 2 saves only on segments, from 6 to 4.
    return Shape("Capsule", SegmentsAt(1, segments, 3) < segments || SegmentsAt(1, rings, 1) < rings,
                 [&](auto& out, int level) {
                     Revolve(out, CapsuleProfile(radius, height, SegmentsAt(level, rings, 1)),
                             SegmentsAt(level, segments, level == 2 ? 4 : 3));
                 });
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    return Shape("Cylinder", SegmentsAt(1, segments, 3) < segments, [&](auto& out, int level) {
        // The outline starts and ends on the axis, which closes both ends with caps.
        Revolve(out, {{0, h}, {radius, h}, {radius, -h}, {0, -h}}, SegmentsAt(level, segments, level == 2 ? 4 : 3));
    });
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    return Shape("Cone", SegmentsAt(1, segments, 3) < segments, [&](auto& out, int level) {
        // The tip lies on the axis, so the slanted side has one triangle per segment; the last
        // step closes the base.
        Revolve(out, {{0, h}, {radius, -h}, {0, -h}}, SegmentsAt(level, segments, level == 2 ? 4 : 3));
    });
}

std::shared_ptr<Mesh> MeshBuilder::Torus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    // The default 16 by 8 becomes 8 by 4 at level 1 and again at level 2, so Shape keeps a single
    // coarse level; 16 by 16 gets two, 8 by 8 and 8 by 4.
    return Shape("Torus", SegmentsAt(1, segments, 3) < segments || SegmentsAt(1, sides, 3) < sides,
                 [&](auto& out, int level) {
                     // The coarsest keeps the ring of level 1 (fewer slices turn it square) and thins the
                     // tube down to four sides (three would lower its top).
                     TorusInto(out, radius, tube, SegmentsAt(std::min(level, 1), segments, 3),
                               SegmentsAt(level, sides, level == 2 ? 4 : 3));
                 });
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int xSegments, int zSegments) {
    auto mesh = std::make_shared<Mesh>();
    FlatWriter w{*mesh};
    xSegments = std::max(xSegments, 1);
    zSegments = std::max(zSegments, 1);
    for (int z = 0; z < zSegments; ++z) {
        for (int x = 0; x < xSegments; ++x) {
            float u0 = static_cast<float>(x) / static_cast<float>(xSegments),
                  u1 = static_cast<float>(x + 1) / static_cast<float>(xSegments);
            float v0 = static_cast<float>(z) / static_cast<float>(zSegments),
                  v1 = static_cast<float>(z + 1) / static_cast<float>(zSegments);
            // Going along +Z first and then +X makes the normal point to +Y. Cells share no
            // vertices: 2 by 3 cells make 36.
            Vector3 p0((u0 - 0.5f) * width, 0, (v0 - 0.5f) * depth),
                p1((u0 - 0.5f) * width, 0, (v1 - 0.5f) * depth);
            Vector3 p2((u1 - 0.5f) * width, 0, (v1 - 0.5f) * depth),
                p3((u1 - 0.5f) * width, 0, (v0 - 0.5f) * depth);
            w.Quad(p0, p1, p2, p3, {u0, v0}, {u0, v1}, {u1, v1}, {u1, v0});
        }
    }
    return Finish(mesh, "Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    FlatWriter w{*mesh};
    float x = width * 0.5f, y = height * 0.5f;
    w.Quad({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    return Finish(mesh, "Quad");
}

// `error` is written only on failure. A "primitive" key takes precedence, and vertex lists beside
// it are not read.
std::shared_ptr<Mesh> MeshBuilder::FromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = ": a mesh file holds one JSON object";
        return nullptr;
    }
    // A missing key gives the default. A value of the wrong type gives it too but clears `ok`, so
    // the shape is still built from usable numbers and then dropped at the return below.
    auto num = [&](const char* key, float def, bool& ok) -> float {
        auto it = j.find(key);
        if (it == j.end()) return def;
        if (!it->is_number()) {
            error = std::string("/") + key + ": expected a number";
            ok = false;
            return def;
        }
        return it->get<float>();
    };
    // The range is tested on the 64-bit value, before the cast to int could cut a large number
    // down into range. 256 passes, 257 does not, and 12.0 is refused because the JSON library
    // holds it as a float.
    auto count = [&](const char* key, int def, int min, bool& ok) -> int {
        auto it = j.find(key);
        if (it == j.end()) return def;
        if (!it->is_number_integer() || it->get<int64_t>() < min || it->get<int64_t>() > MAX_SEGMENTS) {
            error = std::string("/") + key + ": expected an integer from " + std::to_string(min) + " to " +
                    std::to_string(MAX_SEGMENTS) + " (the limit of a mesh's detail), got " + it->dump();
            ok = false;
            return def;
        }
        return static_cast<int>(it->get<int64_t>());
    };
    bool ok = true;
    if (auto p = j.find("primitive"); p != j.end()) {
        if (!p->is_string()) {
            error = "/primitive: expected a primitive name";
            return nullptr;
        }
        std::string kind = p->get<std::string>();
        std::shared_ptr<Mesh> m;
        if (kind == "Box") {
            Vector3 size(1.0f);
            if (auto s = j.find("size"); s != j.end()) {
                ReadContext ctx;
                FieldTraits<Vector3>::Read(*s, size, ctx);
                if (!ctx.ok()) {
                    error = "/size: expected [x, y, z]";
                    return nullptr;
                }
            }
            m = Box(size);
        } else if (kind == "Sphere") {
            m = Sphere(num("radius", 0.5f, ok), count("segments", 12, 3, ok), count("rings", 8, 2, ok));
        } else if (kind == "Capsule") {
            m = Capsule(num("radius", 0.5f, ok), num("height", 2.0f, ok), count("segments", 12, 3, ok),
                        count("rings", 3, 1, ok));
        } else if (kind == "Cylinder") {
            m = Cylinder(num("radius", 0.5f, ok), num("height", 2.0f, ok), count("segments", 12, 3, ok));
        } else if (kind == "Cone") {
            m = Cone(num("radius", 0.5f, ok), num("height", 1.0f, ok), count("segments", 12, 3, ok));
        } else if (kind == "Plane") {
            m = Plane(num("width", 1.0f, ok), num("depth", 1.0f, ok), count("xSegments", 1, 1, ok),
                      count("zSegments", 1, 1, ok));
        } else if (kind == "Quad") {
            m = Quad(num("width", 1.0f, ok), num("height", 1.0f, ok));
        } else if (kind == "Torus") {
            m = Torus(num("radius", 0.5f, ok), num("tube", 0.2f, ok), count("segments", 16, 3, ok),
                      count("sides", 8, 3, ok));
        } else {
            error = "/primitive: unknown primitive '" + kind +
                    "' (Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus)";
            return nullptr;
        }
        return ok ? m : nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    ReadContext ctx;
    // True means carry on: the list was read, or it is optional and absent, which leaves `out`
    // empty.
    auto readList = [&](const char* key, auto& out, bool required) -> bool {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) error = std::string("/") + key + ": missing";
            return !required;
        }
        ctx.errors.clear();
        // `out` is a reference, and FieldTraits is chosen by the plain list type.
        FieldTraits<std::remove_reference_t<decltype(out)>>::Read(*it, out, ctx);
        if (!ctx.ok()) {
            error = std::string("/") + key + ": expected a list of " +
                    (std::string(key) == "indices" ? "vertex numbers" : "[x, y(, z)] values or colours");
            return false;
        }
        return true;
    };
    // The chain stops at the first failure, so `error` names the first bad list in this order.
    if (!readList("vertices", mesh->vertices, true) || !readList("indices", mesh->indices, true) ||
        !readList("normals", mesh->normals, false) || !readList("uv", mesh->uv, false))
        return nullptr;
    // Read as Color, then converted one by one to the element type the mesh stores.
    std::vector<Color> colors;
    if (!readList("colors", colors, false)) return nullptr;
    for (const Color& c : colors)
        mesh->colors.emplace_back(c);
    size_t n = mesh->vertices.size();
    if (mesh->indices.size() % 3 != 0) {
        error = "/indices: the count must be a multiple of 3";
        return nullptr;
    }
    // With 4 vertices the last valid index is 3; a larger one would make readers of the mesh run
    // past its arrays.
    for (size_t i = 0; i < mesh->indices.size(); ++i) {
        if (mesh->indices[i] >= n) {
            error = "/indices/" + std::to_string(i) + ": vertex " + std::to_string(mesh->indices[i]) +
                    " does not exist";
            return nullptr;
        }
    }
    // An optional list is either empty or as long as the vertices, because one index picks from
    // all of them.
    if (!mesh->normals.empty() && mesh->normals.size() != n) {
        error = "/normals: one per vertex expected";
        return nullptr;
    }
    if (!mesh->uv.empty() && mesh->uv.size() != n) {
        error = "/uv: one per vertex expected";
        return nullptr;
    }
    if (!mesh->colors.empty() && mesh->colors.size() != n) {
        error = "/colors: one per vertex expected";
        return nullptr;
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace eng
