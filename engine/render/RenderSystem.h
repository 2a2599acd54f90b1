#pragma once
// eng::RenderSystem: the engine's rendering module. Every frame (its Render step, after the deferred
// destroys) it draws each enabled camera in depth order: it collects the renderers of the camera's
// layers that touch its view, sorts opaque draws by shader, texture and mesh (front to back) and
// transparent draws back to front, merges draws of one mesh and one drawing state into instanced
// batches (opaque materials that differ only in colour or tiling share one, as those are per instance),
// and hands the frame to its device. Models small on screen draw the coarse versions of their parts'
// meshes. Screen overlays submitted during the frame are drawn last.
//
// Headless engines (and engines without a GL context) use the null device: the frame is still built,
// so statistics and component state are the same; nothing is drawn. Particle systems are simulated
// here too (after LateUpdate), in headless runs as well.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/render/GroupedSort.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Shader.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Camera;
class Engine;
class FontAtlas;
class Light;
class RenderSettings;
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
class Texture;
class Texture2D;

class RenderSystem : public Subsystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    // The render system of the running engine, or null.
    static RenderSystem* Current();

    void PostLateUpdate() override;
    void Render() override;

    // ---- Device ----
    // Replaces the device (null: the null device). GPU copies of the old device are dropped.
    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice& device() { return *m_Device; }
    // Whether frames are really drawn.
    bool hasGpu() const { return !m_Device->isNull(); }
    // Switches to the OpenGL ES 3 device on the GL context current on this thread.
    bool UseGlDevice(std::string& error);

    // ---- Models in shared poses ----
    // Whether models shown in a shared pose hand in one record per model, their parts posed on the GPU
    // (on by default; the device must draw Model batches). Off: every part is an instance of its own.
    void SetModelRecords(bool on) { m_ModelRecords = on; }
    bool usesModelRecords() const { return m_ModelRecords && m_Device->drawsModelRecords(); }
    // A group of models that draw alike goes the record way from this many models in a view; smaller
    // groups draw their parts' instances, which join the instance lists of the other models.
    void SetMinModelRecords(int models) { m_MinModelRecords = models > 1 ? models : 1; }
    int minModelRecords() const { return m_MinModelRecords; }
    static constexpr int kMinModelRecords = 24;

    // ---- Frame results ----
    // Statistics of the last rendered frame.
    const FrameStats& stats() const { return m_Stats; }
    // The engine frame last rendered (-1 before the first).
    int64_t renderedFrame() const { return m_RenderedFrame; }
    // The last frame as handed to the device (tests inspect batches).
    const FrameData& lastFrame() const { return m_Frame; }
    // Reads the pixels of the frame just drawn (RGBA, rows from the bottom). False without a GPU.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Scene light, ambient and fog when no Light or RenderSettings component says otherwise.
    LightingSettings& lighting() { return m_Lighting; }
    // What the last frame was lit with (the defaults above, or the scene's components).
    const LightingSettings& frameLighting() const { return m_Frame.lighting; }

    // ---- Screen overlays ----
    // Geometry in screen pixels (origin bottom-left) drawn after every camera of this frame, in
    // submission order. Indices are relative to the given vertices. Submit before the Render step (in
    // PostLateUpdate or a module whose Render runs earlier); the list is emptied after each frame.
    void DrawScreenGeometry(const DynamicVertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const Texture* texture, const TextStyle* text = nullptr,
                            BlendMode blend = BlendMode::Alpha);

    // ---- Built-in resources ----
    // A 1×1 quad in XY facing -Z (sprites), a flat disc quad in XZ (shadows).
    const Mesh& quadMesh() const { return *m_Quad; }
    const Mesh& groundQuadMesh() const { return *m_GroundQuad; }
    // Opaque white; a soft round spot (particles, blob shadows).
    const std::shared_ptr<Texture2D>& whiteTexture() const { return m_White; }
    const std::shared_ptr<Texture2D>& softDiscTexture() const { return m_SoftDisc; }
    // The glyph atlas of world and canvas text over the built-in fonts (made on first use).
    FontAtlas& fontAtlas();
    // The material of renderers whose slot is set but was never given one.
    const std::shared_ptr<Material>& defaultMaterial() const { return m_DefaultMaterial; }

    // ---- Registries (components call these) ----
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void RegisterCamera(Camera* c);
    void UnregisterCamera(Camera* c);
    const std::vector<Camera*>& cameras() const { return m_Cameras; }
    void RegisterEnvironment(Light* light);
    void UnregisterEnvironment(Light* light);
    void RegisterEnvironment(RenderSettings* settings);
    void UnregisterEnvironment(RenderSettings* settings);
    void RegisterParticles(ParticleSystem* p);
    void UnregisterParticles(ParticleSystem* p);
    // A system going away for good: unregistered, and passed over if the simulation is walking.
    void ForgetParticles(ParticleSystem* p);
    int rendererCount() const { return static_cast<int>(m_Renderers.size()); }
    void ReleaseMesh(const Mesh& mesh);
    void ReleaseTexture(const Texture& texture);

private:
    // A draw's place in the frame's order, packed into two integers (see MakeSortKey).
    struct SortKey {
        uint64_t primary;
        uint64_t secondary;  // the low 32 bits: the item's submission order
        uint32_t index() const { return static_cast<uint32_t>(secondary); }
        bool operator<(const SortKey& o) const {
            return primary != o.primary ? primary < o.primary : secondary < o.secondary;
        }
    };
    static SortKey MakeSortKey(const DrawItem& item, uint32_t index);

    void RenderCamera(Camera& camera);
    void BuildBatches(ViewPass& pass, std::vector<DrawItem>& items);
    // Orders each run of additive draws by state (the picture stays the same; more draws merge).
    void GroupAdditiveRuns(const std::vector<DrawItem>& items);
    // Moves additive dynamic draws back next to an earlier draw they join, past additive draws and
    // past blended ones they do not overlap on screen (the picture stays the same).
    void JoinAdditiveAcrossBlended(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection);
    // Whether a dynamic draw can join the batch of the one before it (same state and instance values).
    static bool CanJoinDynamic(const DrawItem& a, const DrawItem& b);
    // Adds a dynamic draw's indices to a batch (the batch's ranges are gathered at the end of the list).
    void AppendDynamic(DrawBatch& batch, const DrawItem& item);
    void AddOverlayPass();
    // Adds a draw's instances to the frame (one, or its whole instance list); returns how many.
    uint32_t AppendInstances(const DrawItem& item);
    // Fills a Model batch from its group's records (copied into the frame once, nearest first) and its
    // parts.
    void FillModelBatch(DrawBatch& batch, const DrawItem& item);
    // Puts each queue's opaque batches of the pass being built in front-to-back order of their nearest
    // draw, keeping the order of equals: the depth test then turns away what they hide before it is
    // shaded (the ground under the crowd). The picture is the same but where two surfaces lie at
    // exactly the same depth.
    void OrderOpaqueFrontToBack(const ViewPass& pass);

    Engine& m_Engine;
    std::unique_ptr<RenderDevice> m_Device;
    std::vector<Renderer*> m_Renderers;
    std::vector<Camera*> m_Cameras;
    std::vector<ParticleSystem*> m_Particles;
    std::vector<Light*> m_Lights;
    std::vector<RenderSettings*> m_Settings;
    std::vector<ParticleSystem*> m_ParticleSnapshot;  // the systems being simulated this frame
    bool m_WalkingParticles = false;
    std::vector<Camera*> m_CameraOrder;
    std::vector<DrawItem> m_Items;
    std::vector<InstanceList> m_Lists;  // gathered instances of one camera, by state
    std::vector<ModelGroup> m_Groups;   // gathered model records of one camera, by model draw
    bool m_ModelRecords = true;
    int m_MinModelRecords = kMinModelRecords;
    std::vector<SortKey> m_Order;
    GroupedSort<SortKey> m_Sorter;
    std::vector<float> m_BatchDepth;      // the pass's batches (from its first): the nearest draw's depth
    std::vector<int> m_BatchQueue;        // ... and their queue
    std::vector<uint64_t> m_RecordOrder;  // a group's records by depth, then place (scratch)
    Vector4 m_DepthRow{0.0f};             // a point's depth ahead of the pass's camera: dot(row, point)
    FrameData m_Frame;
    FrameStats m_Stats;
    LightingSettings m_Lighting;
    int64_t m_RenderedFrame = -1;

    std::vector<DrawItem> m_OverlayItems;
    std::vector<DynamicVertex> m_OverlayVertices;
    std::vector<uint32_t> m_OverlayIndices;

    std::shared_ptr<Mesh> m_Quad;
    std::shared_ptr<Mesh> m_GroundQuad;
    std::shared_ptr<Texture2D> m_White;
    std::shared_ptr<Texture2D> m_SoftDisc;
    std::shared_ptr<Material> m_DefaultMaterial;
    std::unique_ptr<FontAtlas> m_FontAtlas;
};

}  // namespace eng
