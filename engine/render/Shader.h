#pragma once
// eng::Shader: the built-in shaders of the renderer and the shader property ids that materials and
// property blocks are keyed by.
//
//   static const int kBaseColor = eng::Shader::PropertyToID("_BaseColor");   // safe at static init
//   const eng::Shader* lit = eng::Shader::Find("Lit");
//
// Built-in shaders: "Lit" (flat-shaded, lit by the scene light and a sky/ground ambient), "Unlit",
// "Transparent" (unlit, alpha-blended), "Additive" (unlit, added to what is behind), "Sprite",
// "Particles/Alpha", "Particles/Additive" and "Text" (signed-distance glyphs). Every one of them honours
// "_BaseColor", "_BaseMap" and "_BaseMap_ST".
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// How a shader's output is combined with what is already drawn.
enum class BlendMode { Opaque, Alpha, Additive };

// The GPU program family a shader runs on.
enum class ShaderProgram { Lit, Unlit, Particles, Text };

// Render queues: lower draws first. Opaque geometry sorts for batching, transparent geometry back to front.
namespace RenderQueue {
inline constexpr int Geometry = 2000;
inline constexpr int Transparent = 3000;
}  // namespace RenderQueue

class Shader {
public:
    // The id of a shader property name; the same name always gives the same id. Usable from static
    // initialisation of any translation unit.
    static int PropertyToID(std::string_view name);
    // The name behind a property id (empty for an id never handed out).
    static std::string PropertyName(int id);

    // A built-in shader by name, or null.
    static const Shader* Find(std::string_view name);
    // "Lit": the default of new materials.
    static const Shader& Default();
    // Every built-in shader.
    static const std::vector<const Shader*>& All();

    const std::string& name() const { return m_Name; }
    ShaderProgram program() const { return m_Program; }
    BlendMode blend() const { return m_Blend; }
    // Whether the shader writes depth (opaque shaders do, blended ones do not).
    bool zWrite() const { return m_Blend == BlendMode::Opaque; }
    // The render queue of materials using this shader unless they set their own.
    int renderQueue() const { return m_Queue; }
    // Whether back faces are culled (sprites, text and particles are seen from both sides).
    bool cullBack() const { return m_CullBack; }

    Shader(std::string name, ShaderProgram program, BlendMode blend, int queue, bool cullBack);

private:
    std::string m_Name;
    ShaderProgram m_Program;
    BlendMode m_Blend;
    int m_Queue;
    bool m_CullBack;
};

// Property ids of the built-in shaders.
namespace ShaderID {
// Base colour (multiplies the texture and vertex colour).
inline const int BaseColor = Shader::PropertyToID("_BaseColor");
// Base texture.
inline const int BaseMap = Shader::PropertyToID("_BaseMap");
// Scale (xy) and offset (zw) of the base texture's coordinates.
inline const int BaseMapST = Shader::PropertyToID("_BaseMap_ST");
// Text: outline width in em fractions (0..0.3) and colour, face dilation (bold) and edge softness.
inline const int OutlineWidth = Shader::PropertyToID("_OutlineWidth");
inline const int OutlineColor = Shader::PropertyToID("_OutlineColor");
inline const int FaceDilate = Shader::PropertyToID("_FaceDilate");
inline const int Softness = Shader::PropertyToID("_Softness");
}  // namespace ShaderID

}  // namespace eng
