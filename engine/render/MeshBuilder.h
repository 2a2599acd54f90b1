#pragma once
// eng::MeshBuilder: the generated meshes of the low-poly look. Every face is flat (its own vertices with
// the face normal); primitives are centred on the origin unless said otherwise. The round shapes (sphere,
// capsule, cylinder, cone, torus) come with coarse versions of about half and a quarter of the segments
// (Mesh::coarse), drawn for models small on screen.
//
//   auto box = eng::MeshBuilder::Box({1, 1, 1});
//   auto ball = eng::MeshBuilder::Sphere(0.5f, 12, 8);
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace eng {

class Mesh;

class MeshBuilder {
public:
    // A box of that size; texture coordinates run 0..1 over each face (v along +Z on top and bottom).
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
    // The most segments, rings or sides a mesh file may ask of a shape (a 256 x 256 sphere is 66,000
    // vertices; more is a typing slip, not a finer ball).
    static constexpr int MAX_SEGMENTS = 256;
    // A sphere from `segments` slices around Y and `rings` bands from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // A capsule along Y of total height `height` (at least 2 × radius), hemispheres of `rings` bands.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12,
                                         int rings = 3);
    // A closed cylinder along Y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    // A closed cone along Y: base at -height/2, tip at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // A flat rectangle in XZ facing +Y, texture v along +Z.
    static std::shared_ptr<Mesh> Plane(float width = 1.0f, float depth = 1.0f, int xSegments = 1,
                                       int zSegments = 1);
    // A rectangle in XY facing -Z (towards a camera that looks along +Z); sprites use it.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // A ring in XZ around Y: `radius` to the tube's centre, `tube` the tube's radius.
    static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.2f, int segments = 16,
                                       int sides = 8);

    // A mesh from a store file's JSON (see Mesh.h); null with a message naming the JSON pointer.
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace eng
