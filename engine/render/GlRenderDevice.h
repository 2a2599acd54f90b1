#pragma once
// eng::GlRenderDevice: draws frames with OpenGL ES 3.0 (through libepoxy) on the GL context that is
// current when it is created. Three programs (lit, unlit, signed-distance text) serve every shader,
// and two more (lit, unlit) the Model batches, so that other draws never pay for posing parts; every
// mesh draw is instanced from one per-frame instance buffer, and dynamic geometry (particles,
// text, overlays) goes through one per-frame vertex buffer. Model batches are instanced from a
// per-frame buffer of model records; the vertex shader puts each record's root matrix together with the
// part's pose relative to the root, read with texelFetch from a float texture holding the frame's
// shared poses (uploaded once per frame). Each program comes in lean versions that a draw uses when
// they give the same picture: without the texture lookup (and its coordinates) when the texture is
// plain white, without fog (and the world position it needs) when every vertex of the draw is nearer
// than the fog's start, and, for Model batches whose parts share one colour on a mesh without vertex
// colours, with the colour as a uniform instead of a per-vertex value. Fewer values per vertex means less work
// setting up each triangle, which a software driver does on the calling thread.
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Mesh;
class Texture;
struct DrawBatch;
struct ViewPass;

class GlRenderDevice : public RenderDevice {
public:
    // Null (with the reason) when no usable GL ES 3 context is current.
    static std::unique_ptr<GlRenderDevice> Create(std::string& error);
    ~GlRenderDevice() override;

    bool isNull() const override { return false; }
    void Submit(const FrameData& frame) override;
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;
    void ReleaseMesh(int instanceId) override;
    void ReleaseTexture(int instanceId) override;
    std::string description() const override { return m_Description; }
    // Off: every draw runs the full programs (texture lookup, per-vertex colour), to compare with.
    void SetLeanPrograms(bool on) { m_LeanPrograms = on; }

private:
    GlRenderDevice() = default;
    struct Program {
        unsigned id = 0;
        int viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, skyColor = -1, groundColor = -1;
        int fogColor = -1, fogRange = -1, mainTex = -1, useVertexColor = -1;
        int outlineColor = -1, outlineWidth = -1, dilate = -1, softness = -1;
        int partsPerRecord = -1, partNode = -1, partColor = -1, partST = -1, poses = -1, drawColor = -1;
        int partsShown = 0;      // the value uPartsPerRecord holds
        uint64_t viewShown = 0;  // the view whose uniforms it holds (m_ViewSerial)
        bool failed = false;     // a lean program that would not build (the full one stands in)
    };
    // A program's place in m_Programs: its kind times 16 plus these bits. The full programs (textured,
    // with fog) are built at start, lean ones when first drawn with.
    enum ProgramBits : int { kRecordsBit = 1, kTexturedBit = 2, kDrawColorBit = 4, kNoFogBit = 8 };
    enum ProgramKind : int { kLitKind = 0, kUnlitKind = 1, kTextKind = 2, kProgramKinds = 3 };
    // The most parts a Model batch draws per record (the shader's arrays).
    static constexpr uint32_t kMaxParts = 16;
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        bool records = false;  // its instance attributes were last pointed at model records
        bool white = true;     // every vertex colour is white (so a draw's colour is its instances')
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
        bool white = false;  // every texel is opaque white (a lookup gives 1 wherever it samples)
    };

    bool Init(std::string& error);
    bool BuildProgram(Program& p, const char* defines, std::string& error);
    GpuMesh* Prepare(const Mesh& mesh);
    // The GL texture of a texture (white when null or empty); `white` says whether every texel is.
    unsigned Prepare(const Texture* texture, bool& white);
    void BindInstances(uint32_t firstInstance);
    // Points the instance attributes of the bound vertex array at model records.
    void BindRecords(uint32_t firstRecord, uint32_t partsPerRecord);
    // Copies the frame's shared poses into the pose texture.
    void UploadPoses(const FrameData& frame);
    void DrawView(const FrameData& frame, const ViewPass& view);
    void DrawBatch(const FrameData& frame, const ViewPass& view, const eng::DrawBatch& b);
    void SetProgramView(Program& p, const FrameData& frame, const ViewPass& view);

    // The program for a kind and bits (text: only textured, without records, with fog).
    Program& ProgramFor(int kind, int bits) { return m_Programs[kind * 16 + bits]; }
    // Builds the program for a kind and bits; false (with the reason) when it does not build.
    bool BuildVariant(int kind, int bits, std::string& error);
    // Whether every vertex of a batch lies nearer to `eye` than `limit` (from its mesh's bounds and its
    // instances' or records' matrices; dynamic geometry is not looked at: false).
    static bool NearerThan(const FrameData& frame, const eng::DrawBatch& b, const Vector3& eye, float limit);

    Program m_Programs[kProgramKinds * 16];
    Program* m_Current = nullptr;
    uint64_t m_ViewSerial = 0;           // new for every view drawn
    bool m_LeanPrograms = true;
    std::unordered_map<int, GpuMesh> m_Meshes;
    std::unordered_map<int, GpuTexture> m_Textures;
    unsigned m_InstanceBuffer = 0;
    unsigned m_RecordBuffer = 0;
    static constexpr int kPoseTextures = 3;
    unsigned m_PoseTextures[kPoseTextures] = {};
    int m_PoseRows[kPoseTextures] = {};  // rows each pose texture has room for
    int m_PoseNext = 0;                  // the one the next frame writes
    int m_MaxPoseRows = 0;  // the most it can have
    bool m_PoseOverflowTold = false;
    bool* m_BoundRecords = nullptr;  // whether the bound mesh's vertex array reads records (null: not a mesh's)
    unsigned m_DynamicVao = 0, m_DynamicVbo = 0, m_DynamicIbo = 0;
    unsigned m_White = 0;
    unsigned m_BoundVao = 0;
    std::string m_Description;
};

}  // namespace eng
