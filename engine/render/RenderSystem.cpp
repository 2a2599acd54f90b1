#include "engine/render/RenderSystem.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelDraw.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/ContentCheck.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>

namespace eng {

MR_REGISTER_SUBSYSTEM(RenderSystem, 900)

namespace {
// The content checker loads every material, mesh, texture and font of the store.
const bool s_RenderContent = [] {
    // Runs during static initialisation; the bool exists so that its initialiser makes these
    // calls.
    ContentCheck::RegisterFolder("Materials", Material::StaticType());
    ContentCheck::RegisterFolder("Meshes", Mesh::StaticType());
    ContentCheck::RegisterFolder("Textures", Texture2D::StaticType());
    ContentCheck::RegisterFolder("Fonts", Font::StaticType());
    return true;
}();

RenderSystem* s_Current = nullptr;
uint64_t s_FrameSerial = 0;  // of every frame built by any render system

// Makes the white texture used for blob shadows: colour is constant and the disc's shape lives in
// alpha alone.
std::shared_ptr<Texture2D> MakeSoftDisc() {
    const int n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1, so the disc is symmetric: x = 0 gives -0.984 and x = 63
            // gives 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            // A solid core that fades smoothly to nothing at the rim.
            float a = std::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
            // Smoothstep flattens the ramp at both ends. At d = 0.8875 the linear value 0.25
            // becomes 0.0625 * 2.5 = 0.156, stored as alpha 40. The clamp above yields 1 up to d =
            // 0.55 and 0 from d = 1 on, corners included.
            a = a * a * (3.0f - 2.0f * a);
            t->SetPixel32(x, y, Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255.0f))));
        }
    }
    // With clamping, bilinear samples at the rim don't blend with the opposite edge.
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->SetFilterMode(FilterMode::Bilinear);
    t->SetName("SoftDisc");
    t->Apply();
    return t;
}
}  // namespace

// Starting on the null device keeps m_Device non-null, so Render can submit without a check.
// s_Current is set before the built-in assets are made, so anything asking for Current() meanwhile
// finds this system.
RenderSystem::RenderSystem(Engine& engine)
    : m_Engine(engine), m_Device(std::make_unique<NullRenderDevice>()) {
    s_Current = this;
    m_Quad = MeshBuilder::Quad(1.0f, 1.0f);
    m_GroundQuad = MeshBuilder::Plane(1.0f, 1.0f);
    m_White = Texture2D::CreateSolid(Color32(255, 255, 255, 255));
    m_SoftDisc = MakeSoftDisc();
    m_DefaultMaterial = std::make_shared<Material>();
    m_DefaultMaterial->SetName("Default-Material");
}

RenderSystem::~RenderSystem() {
    // A renderer may outlive the system. With its index back at -1, a late Unregister returns
    // early and a later Register is accepted.
    for (Renderer* r : m_Renderers)
        r->m_RegistryIndex = -1;
    // The built-ins go while this is still current so the device forgets them, then the device.
    m_Quad.reset();
    m_GroundQuad.reset();
    m_White.reset();
    m_SoftDisc.reset();
    m_DefaultMaterial.reset();
    m_FontAtlas.reset();
    // From here on, components being destroyed get null from Current() and skip unregistering.
    s_Current = nullptr;
    m_Device.reset();
}

RenderSystem* RenderSystem::Current() {
    return s_Current;
}

// A null argument selects the null device, which preserves the rule that m_Device can be used
// unchecked.
void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
    m_Device = device ? std::move(device) : std::make_unique<NullRenderDevice>();
}

// On failure the device in use stays in place. The description is logged before the move, since gl
// is empty afterwards.
bool RenderSystem::UseGlDevice(std::string& error) {
    std::unique_ptr<GlRenderDevice> gl = GlRenderDevice::Create(error);
    if (!gl) return false;
    Log::Info("Renderer: {}", gl->description());
    SetDevice(std::move(gl));
    return true;
}

// Built on first use, so a run that draws no text loads no fonts. A font that fails to load, or an
// asset of another type, logs a warning; a missing main font is passed on as null, a missing
// fallback is left out.
FontAtlas& RenderSystem::fontAtlas() {
    if (!m_FontAtlas) {
        m_FontAtlas = std::make_unique<FontAtlas>();
        auto load = [](const char* path) -> std::shared_ptr<Font> {
            std::string error;
            auto f = std::dynamic_pointer_cast<Font>(Resources::LoadAsset(path, Font::StaticType(), &error));
            if (!f) Log::Warning("Text: the font '{}' is missing ({})", path, error);
            return f;
        };
        std::vector<std::shared_ptr<Font>> fallbacks;
        if (auto jp = load("Fonts/VL-Gothic-Regular")) fallbacks.push_back(jp);
        m_FontAtlas->SetFonts(load("Fonts/DejaVuSans"), load("Fonts/DejaVuSans-Bold"), std::move(fallbacks));
    }
    return *m_FontAtlas;
}

// ---- Registries ----

void RenderSystem::Register(Renderer* r) {
    // The index doubles as the "registered" flag, so a repeated call adds nothing.
    if (r->m_RegistryIndex >= 0) return;
    r->m_RegistryIndex = static_cast<int>(m_Renderers.size());
    m_Renderers.push_back(r);
}

// Removes in constant time by moving the last renderer into the gap: taking B out of [A, B, C, D]
// leaves [A, D, C]. The list order therefore isn't stable, and nothing should depend on it. The
// slot is checked to hold r, so a stale index can't evict another renderer.
void RenderSystem::Unregister(Renderer* r) {
    int i = r->m_RegistryIndex;
    if (i < 0 || i >= static_cast<int>(m_Renderers.size()) || m_Renderers[static_cast<size_t>(i)] != r)
        return;
    Renderer* last = m_Renderers.back();
    m_Renderers[static_cast<size_t>(i)] = last;
    last->m_RegistryIndex = i;
    m_Renderers.pop_back();
    // Must come last: when r is itself the last entry, the line that updates last->m_RegistryIndex
    // has just written i into r.
    r->m_RegistryIndex = -1;
}

// Appending keeps registration order, which Render uses to break ties between cameras of equal
// depth.
void RenderSystem::RegisterCamera(Camera* c) {
    if (std::find(m_Cameras.begin(), m_Cameras.end(), c) == m_Cameras.end()) m_Cameras.push_back(c);
}
void RenderSystem::UnregisterCamera(Camera* c) {
    m_Cameras.erase(std::remove(m_Cameras.begin(), m_Cameras.end(), c), m_Cameras.end());
}

namespace {
// Order matters in these lists: Render reads the front entry, so the earliest registered light or
// settings object wins.
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
// Keeps the order of the rest, so removing the front entry hands its role to the next oldest. An
// absent pointer is ignored.
template <class T>
void RemoveAll(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void RenderSystem::RegisterEnvironment(Light* light) {
    AddOnce(m_Lights, light);
}
void RenderSystem::UnregisterEnvironment(Light* light) {
    RemoveAll(m_Lights, light);
}
void RenderSystem::RegisterEnvironment(RenderSettings* settings) {
    AddOnce(m_Settings, settings);
}
void RenderSystem::UnregisterEnvironment(RenderSettings* settings) {
    RemoveAll(m_Settings, settings);
}

void RenderSystem::RegisterParticles(ParticleSystem* p) {
    if (std::find(m_Particles.begin(), m_Particles.end(), p) == m_Particles.end()) m_Particles.push_back(p);
}
void RenderSystem::UnregisterParticles(ParticleSystem* p) {
    m_Particles.erase(std::remove(m_Particles.begin(), m_Particles.end(), p), m_Particles.end());
}
void RenderSystem::ForgetParticles(ParticleSystem* p) {
    UnregisterParticles(p);
    if (m_WalkingParticles)
        std::replace(m_ParticleSnapshot.begin(), m_ParticleSnapshot.end(), p, static_cast<ParticleSystem*>(nullptr));
}

// Devices key their GPU copies by instance id, so the id must still be valid when this is called.
void RenderSystem::ReleaseMesh(const Mesh& mesh) {
    if (m_Device) m_Device->ReleaseMesh(mesh.GetInstanceID());
}
void RenderSystem::ReleaseTexture(const Texture& texture) {
    if (m_Device) m_Device->ReleaseTexture(texture.GetInstanceID());
}

// ---- Particles ----

void RenderSystem::PostLateUpdate() {
    // Handlers of a system's stop may switch other systems on or off, or destroy them: walk a copy of
    // the list, in which a system destroyed meanwhile is blanked (ForgetParticles). Systems that are
    // not running (nothing to emit, nothing alive) are passed over at once.
    m_ParticleSnapshot.assign(m_Particles.begin(), m_Particles.end());
    m_WalkingParticles = true;
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < m_ParticleSnapshot.size(); ++i) {
        ParticleSystem* p = m_ParticleSnapshot[i];
        if (p && p->isRunning() && p->isActiveAndEnabled()) p->Simulate(dt);
    }
    m_WalkingParticles = false;
    m_ParticleSnapshot.clear();
}

// ---- Frame ----

void RenderSystem::Render() {
    m_RenderedFrame = m_Engine.time().frameCount;
    m_Frame.Clear();
    m_Frame.serial = ++s_FrameSerial;
    m_Stats = {};
    m_Frame.width = Screen::width();
    m_Frame.height = Screen::height();
    m_Frame.lighting = m_Lighting;
    if (!m_Lights.empty()) {
        const Light& l = *m_Lights.front();
        m_Frame.lighting.lightDirection = l.transform()->forward();
        m_Frame.lighting.lightColor = l.color() * l.intensity();
    }
    if (!m_Settings.empty()) {
        const RenderSettings& r = *m_Settings.front();
        m_Frame.lighting.skyColor = r.ambientSkyColor();
        m_Frame.lighting.groundColor = r.ambientGroundColor();
        m_Frame.lighting.fogColor = r.fogColor();
        m_Frame.lighting.fogStart = r.fog() ? r.fogStartDistance() : 0.0f;
        m_Frame.lighting.fogEnd = r.fog() ? r.fogEndDistance() : 0.0f;
    }
    m_CameraOrder.clear();
    for (Camera* c : m_Cameras)
        if (c->isActiveAndEnabled()) m_CameraOrder.push_back(c);
    // Depth order, ties in registration order (an insertion sort: a handful of cameras, no allocation).
    for (size_t i = 1; i < m_CameraOrder.size(); ++i)
        for (size_t j = i; j > 0 && m_CameraOrder[j]->depth() < m_CameraOrder[j - 1]->depth(); --j)
            std::swap(m_CameraOrder[j], m_CameraOrder[j - 1]);
    for (Camera* c : m_CameraOrder)
        RenderCamera(*c);
    AddOverlayPass();
    m_Stats.views = static_cast<int>(m_Frame.views.size());
    m_Device->Submit(m_Frame);
}

void RenderSystem::RenderCamera(Camera& camera) {
    ViewPass pass;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.cameraPosition = camera.transform()->position();
    pass.pixelRect = camera.pixelRect();
    pass.clear = camera.clearFlags();
    pass.background = camera.backgroundColor();
    pass.lit = true;
    if (pass.pixelRect.width <= 0 || pass.pixelRect.height <= 0) return;

    m_Items.clear();
    RenderCollector collector(m_Frame, m_Items, pass.view, pass.viewProjection, pass.cameraPosition,
                              camera.transform()->rotation(), &m_Lists, usesModelRecords() ? &m_Groups : nullptr);
    collector.SetPixelScale(pass.projection[1][1] * pass.pixelRect.height * 0.5f);
    collector.SetCoarseBelow(camera.coarseBelowPixels());
    collector.SetCoarsestBelow(camera.coarsestBelowPixels());
    int mask = camera.cullingMask();
    const bool everyLayer = mask == -1;  // the usual camera: no need to look at the renderers' objects
    for (size_t i = 0; i < m_Renderers.size(); ++i) {
        Renderer* r = m_Renderers[i];
        if (!everyLayer) {
            int layer = r->gameObject()->layer();
            if (layer >= 0 && layer < 32 && !(mask & (1 << layer))) continue;
        }
        const Bounds b = r->bounds();
        if (!collector.IsVisible(b)) {
            ++m_Stats.culled;
            continue;
        }
        // One test per renderer: a model small on screen draws its parts' coarse meshes.
        collector.BeginRenderer(b, r->m_DetailLevel);
        r->m_VisibleFrame = m_RenderedFrame;
        ++m_Stats.renderers;
        r->Collect(collector);
    }
    // Small groups of model records become their parts' instances; each larger group is one draw per
    // state of its parts, standing for all its records.
    collector.FinishModels(static_cast<size_t>(m_MinModelRecords));
    for (int i = 0; i < collector.groupCount(); ++i) {
        const ModelGroup& group = m_Groups[static_cast<size_t>(i)];
        if (group.records.empty()) continue;
        const std::vector<ModelDraw::Draw>& draws = group.draw->draws(group.level);
        for (size_t d = 0; d < draws.size(); ++d) {
            DrawItem& item = m_Items.emplace_back(draws[d].item);
            item.kind = DrawKind::Model;
            item.depth = group.depth;
            item.sortingOrder = group.sortingOrder;
            item.instanceList = i;
            item.modelDraw = static_cast<int>(d);
        }
    }
    // Each gathered list is one draw in the order, standing for all its instances.
    for (int i = 0; i < collector.listCount(); ++i) {
        InstanceList& list = m_Lists[static_cast<size_t>(i)];
        if (list.instances.empty()) continue;
        DrawItem& item = m_Items.emplace_back(list.item);
        item.instance = list.instances.front();
        item.instanceList = i;
    }
    BuildBatches(pass, m_Items);
    camera.SetCoarseBelowPixels(collector.NextCoarseBelow());
    camera.SetCoarsestBelowPixels(collector.NextCoarsestBelow());
    for (int i = 0; i < collector.listCount(); ++i)
        m_Lists[static_cast<size_t>(i)].instances.clear();
    for (int i = 0; i < collector.groupCount(); ++i)
        m_Groups[static_cast<size_t>(i)].records.clear();
    m_Frame.views.push_back(pass);
}

namespace {

// A batch carries a single text style, so the comparison is exact: the smallest difference keeps
// two draws apart.
bool SameTextStyle(const TextStyle& a, const TextStyle& b) {
    return a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth && a.dilate == b.dilate &&
           a.softness == b.softness;
}

}  // namespace

// A dynamic batch is drawn with one instance, so model, colour and texture offset must match as
// well as the state. Index ranges may differ, because AppendDynamic brings them together.
bool RenderSystem::CanJoinDynamic(const DrawItem& a, const DrawItem& b) {
    return a.kind == DrawKind::Dynamic && b.kind == DrawKind::Dynamic && a.shader == b.shader &&
           a.material == b.material && a.texture == b.texture && a.cullBack == b.cullBack &&
           a.instance.model == b.instance.model && a.instance.color == b.instance.color &&
           a.instance.st == b.instance.st && SameTextStyle(a.text, b.text);
}

// Extends a batch by an item's indices. A batch can describe just one contiguous range, so
// scattered ranges are copied to the end of the index list.
void RenderSystem::AppendDynamic(DrawBatch& batch, const DrawItem& item) {
    std::vector<uint32_t>& indices = m_Frame.indices;
    if (batch.indexStart + batch.indexCount == item.indexStart) {  // already next to each other
        batch.indexCount += item.indexCount;
        return;
    }
    // Gather the batch's ranges at the end of the index list, in drawing order.
    if (batch.indexStart + batch.indexCount != indices.size()) {
        const uint32_t start = static_cast<uint32_t>(indices.size());
        indices.resize(indices.size() + batch.indexCount);
        // The iterators are taken after the resize, which may move the storage. Source and target
        // can't overlap, as the target starts at the old end.
        std::copy_n(indices.begin() + batch.indexStart, batch.indexCount, indices.begin() + start);
        batch.indexStart = start;
    }
    const size_t at = indices.size();
    indices.resize(at + item.indexCount);
    std::copy_n(indices.begin() + item.indexStart, item.indexCount, indices.begin() + static_cast<long>(at));
    batch.indexCount += item.indexCount;
}

namespace {

// Queues from here on are blended: drawn back to front, by sorting order first.
constexpr int kBlendedQueues = 2500;

// Whether a blended draw adds to what is behind it.
bool IsAdditive(const DrawItem& it) {
    return it.queue >= kBlendedQueues && it.shader && it.shader->blend() == BlendMode::Additive;
}

// A float as an unsigned integer with the same order.
uint32_t OrderedBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    // Positive floats get the top bit set and negative ones are inverted, so larger magnitudes
    // sort lower: -1 becomes 0x407FFFFF, 1 becomes 0xBF800000 and 2 becomes 0xC0000000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Mixes the state of an opaque draw into one number: draws of one state share it, so they sort next to
// each other and can be instanced together.
uint64_t StateHash(const DrawItem& it) {
    auto mix = [](uint64_t h, uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    };
    uint64_t h = 0;
    h = mix(h, reinterpret_cast<uintptr_t>(it.shader));
    if (DrawReadsMaterial(it)) h = mix(h, reinterpret_cast<uintptr_t>(it.material));
    h = mix(h, reinterpret_cast<uintptr_t>(it.mesh));
    h = mix(h, it.indexStart);
    h = mix(h, reinterpret_cast<uintptr_t>(it.texture));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

}  // namespace

RenderSystem::SortKey RenderSystem::MakeSortKey(const DrawItem& it, uint32_t index) {
    // primary: queue (16 bits), then for opaque draws the kind (2) and the state (46), for blended ones
    // the sorting order (32). secondary: the depth (front to back for opaque draws, back to front for
    // blended ones), then the submission order.
    const uint64_t queue = static_cast<uint64_t>(std::clamp(it.queue, 0, 0xFFFF));
    SortKey k;
    // For opaque draws sortingOrder plays no part; state comes before depth so that equal draws
    // become neighbours.
    if (it.queue < kBlendedQueues) {
        k.primary = queue << 48 | static_cast<uint64_t>(it.kind) << 46 | (StateHash(it) >> 18);
        k.secondary = static_cast<uint64_t>(OrderedBits(it.depth)) << 32 | index;
    } else {
        // Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes
        // 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001.
        const uint32_t order = static_cast<uint32_t>(it.sortingOrder) ^ 0x80000000u;
        // The low 16 bits stay zero, so draws of one queue and sorting order share a primary key.
        // GroupAdditiveRuns finds its runs by that equality.
        k.primary = queue << 48 | static_cast<uint64_t>(order) << 16;
        // Inverting the ordered bits puts far draws first: depth 2 gives 0x3FFFFFFF, below the
        // 0x407FFFFF of depth 1.
        k.secondary = static_cast<uint64_t>(~OrderedBits(it.depth)) << 32 | index;
    }
    return k;
}

void RenderSystem::GroupAdditiveRuns(const std::vector<DrawItem>& items) {
    // Additive blending adds each draw to what is behind it, so within a run of additive draws (nothing
    // else drawn between them, one queue and sorting order) any order gives the same picture. Grouping a
    // run by shader, material and texture lets the dynamic draws of many particle systems merge.
    auto additive = [&](const SortKey& k) { return IsAdditive(items[k.index()]); };
    std::less<const void*> before;  // pointers of unrelated objects are ordered with std::less
    for (size_t i = 0; i < m_Order.size();) {
        if (!additive(m_Order[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < m_Order.size() && additive(m_Order[end]) && m_Order[end].primary == m_Order[i].primary)
            ++end;
        if (end - i > 1) {
            // By state; inside a group the order stays back to front (the order the run was sorted in).
            std::sort(m_Order.begin() + static_cast<long>(i), m_Order.begin() + static_cast<long>(end),
                      [&](const SortKey& x, const SortKey& y) {
                          const DrawItem& a = items[x.index()];
                          const DrawItem& b = items[y.index()];
                          if (a.shader != b.shader) return before(a.shader, b.shader);
                          if (a.material != b.material) return before(a.material, b.material);
                          if (a.texture != b.texture) return before(a.texture, b.texture);
                          return x.secondary < y.secondary;
                      });
        }
        i = end;
    }
}

namespace {

// A dynamic draw's box on screen (x0, y0, x1, y1 in normalised device coordinates, widened by a hair),
// from the box about its vertices; false when it is not known (not dynamic, too long to look through, or
// reaching behind the camera).
bool ScreenBox(const DrawItem& it, const FrameData& frame, const Matrix4x4& viewProjection, Vector4& box) {
    constexpr uint32_t kMostIndices = 4096;
    if (it.kind != DrawKind::Dynamic || it.indexCount == 0 || it.indexCount > kMostIndices) return false;
    Vector3 lo(Mathf::MaxValue), hi(-Mathf::MaxValue);
    for (uint32_t i = it.indexStart; i < it.indexStart + it.indexCount; ++i) {
        const Vector3& p = frame.vertices[frame.indices[i]].position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Matrix4x4 m = viewProjection * it.instance.model;
    box = Vector4(Mathf::MaxValue, Mathf::MaxValue, -Mathf::MaxValue, -Mathf::MaxValue);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1.0f);
        const Vector4 c = m * p;
        if (!(c.w > 1e-5f)) return false;
        const float x = c.x / c.w, y = c.y / c.w;
        box = Vector4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y));
    }
    constexpr float kMargin = 0.004f;  // a couple of pixels, for the rounding of the box itself
    box += Vector4(-kMargin, -kMargin, kMargin, kMargin);
    return true;
}

bool Apart(const Vector4& a, const Vector4& b) {
    return a.z < b.x || b.z < a.x || a.w < b.y || b.w < a.y;
}

}  // namespace

void RenderSystem::JoinAdditiveAcrossBlended(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection) {
    // An additive draw may be drawn earlier, past other additive draws (sums commute) and past blended
    // draws it does not overlap on screen (apart, neither changes a pixel of the other), when that puts
    // it next to an earlier draw it joins. Nothing blended writes depth, so every one of them is tested
    // against the same depth buffer in any order. Only a short way back is searched.
    constexpr size_t kLookBack = 16;
    for (size_t j = 1; j < m_Order.size(); ++j) {
        const DrawItem& x = items[m_Order[j].index()];
        if (x.kind != DrawKind::Dynamic || !IsAdditive(x)) continue;
        if (CanJoinDynamic(items[m_Order[j - 1].index()], x)) continue;
        Vector4 xBox;
        int known = -1;  // whether x's box is known (-1: not worked out yet)
        size_t target = j;
        for (size_t k = j; k-- > 0 && j - k <= kLookBack;) {
            const DrawItem& y = items[m_Order[k].index()];
            if (y.queue < kBlendedQueues) break;
            if (IsAdditive(y)) {
                if (CanJoinDynamic(y, x)) {
                    target = k;
                    break;
                }
                continue;
            }
            if (known < 0) known = ScreenBox(x, m_Frame, viewProjection, xBox) ? 1 : 0;
            Vector4 yBox;
            if (known == 0 || !ScreenBox(y, m_Frame, viewProjection, yBox) || !Apart(xBox, yBox)) break;
        }
        if (target == j) continue;
        std::rotate(m_Order.begin() + static_cast<long>(target) + 1, m_Order.begin() + static_cast<long>(j),
                    m_Order.begin() + static_cast<long>(j) + 1);
    }
}

void RenderSystem::BuildBatches(ViewPass& pass, std::vector<DrawItem>& items) {
    pass.firstBatch = static_cast<uint32_t>(m_Frame.batches.size());
    m_Order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        m_Order[i] = MakeSortKey(items[i], static_cast<uint32_t>(i));
    // Two integers per draw: the order is the packed keys' (submission order last, so the result is
    // what a stable sort would give, without its temporary buffer: frames allocate nothing once warm).
    m_Sorter.Sort(m_Order);

    GroupAdditiveRuns(items);
    JoinAdditiveAcrossBlended(items, pass.viewProjection);

    // The view matrix's third row, turned round: the distance of a point ahead of the camera.
    m_DepthRow = -Vector4(pass.view[0][2], pass.view[1][2], pass.view[2][2], pass.view[3][2]);
    m_BatchDepth.clear();
    m_BatchQueue.clear();
    DrawBatch* current = nullptr;
    const DrawItem* currentItem = nullptr;
    for (const SortKey& key : m_Order) {
        const DrawItem& it = items[key.index()];
        if (current && currentItem && CanJoinDynamic(*currentItem, it)) {
            AppendDynamic(*current, it);
            m_BatchDepth.back() = std::min(m_BatchDepth.back(), it.depth);
            continue;
        }
        bool merge = current && currentItem && it.instancing && currentItem->instancing &&
                     it.kind != DrawKind::Dynamic && it.kind != DrawKind::Model && it.kind == currentItem->kind &&
                     it.shader == currentItem->shader &&
                     (it.material == currentItem->material ||
                      (it.queue < kBlendedQueues && it.queue == currentItem->queue && !DrawReadsMaterial(it))) &&
                     it.mesh == currentItem->mesh && it.indexStart == currentItem->indexStart &&
                     it.indexCount == currentItem->indexCount && it.texture == currentItem->texture &&
                     it.cullBack == currentItem->cullBack;
        if (merge) {
            current->instanceCount += AppendInstances(it);
            m_BatchDepth.back() = std::min(m_BatchDepth.back(), it.depth);
            continue;
        }
        DrawBatch& b = m_Frame.batches.emplace_back();
        m_BatchDepth.push_back(it.depth);
        m_BatchQueue.push_back(it.queue);
        b.kind = it.kind;
        b.shader = it.shader;
        b.material = it.material;
        b.texture = it.texture;
        b.mesh = it.kind == DrawKind::BlobShadow ? m_GroundQuad.get() : it.mesh;
        b.indexStart = it.indexStart;
        b.indexCount = it.kind == DrawKind::BlobShadow ? static_cast<uint32_t>(m_GroundQuad->indices.size())
                                                       : it.indexCount;
        b.firstInstance = static_cast<uint32_t>(m_Frame.instances.size());
        b.cullBack = it.cullBack;
        b.text = it.text;
        if (it.kind == DrawKind::BlobShadow) {
            b.shader = Shader::Find("Transparent");
            b.texture = m_SoftDisc.get();
        }
        if (it.kind == DrawKind::Model)
            FillModelBatch(b, it);
        else
            b.instanceCount = AppendInstances(it);
        current = &b;
        currentItem = &it;
    }
    pass.batchCount = static_cast<uint32_t>(m_Frame.batches.size()) - pass.firstBatch;
    OrderOpaqueFrontToBack(pass);
    for (uint32_t i = pass.firstBatch; i < m_Frame.batches.size(); ++i) {
        const DrawBatch& b = m_Frame.batches[i];
        ++m_Stats.drawCalls;
        m_Stats.instances += static_cast<int>(b.instanceCount);
        m_Stats.triangles += static_cast<int>(b.indexCount / 3 * b.instanceCount);
    }
}

uint32_t RenderSystem::AppendInstances(const DrawItem& item) {
    if (item.instanceList < 0) {
        m_Frame.instances.push_back(item.instance);
        return 1;
    }
    const std::vector<InstanceData>& list = m_Lists[static_cast<size_t>(item.instanceList)].instances;
    m_Frame.instances.insert(m_Frame.instances.end(), list.begin(), list.end());
    return static_cast<uint32_t>(list.size());
}

void RenderSystem::OrderOpaqueFrontToBack(const ViewPass& pass) {
    // A stable insertion sort within each run of one opaque queue: a pass has a few dozen batches.
    DrawBatch* batches = m_Frame.batches.data() + pass.firstBatch;
    const size_t n = pass.batchCount;
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && m_BatchQueue[end] == m_BatchQueue[begin]) ++end;
        if (m_BatchQueue[begin] < kBlendedQueues) {
            for (size_t i = begin + 1; i < end; ++i) {
                for (size_t j = i; j > begin && m_BatchDepth[j] < m_BatchDepth[j - 1]; --j) {
                    std::swap(batches[j], batches[j - 1]);
                    std::swap(m_BatchDepth[j], m_BatchDepth[j - 1]);
                }
            }
        }
        begin = end;
    }
}

void RenderSystem::FillModelBatch(DrawBatch& batch, const DrawItem& item) {
    ModelGroup& group = m_Groups[static_cast<size_t>(item.instanceList)];
    if (!group.placed) {
        // Nearest first, so that the crowd's front rows hide the ones behind them from the shading.
        group.firstRecord = static_cast<uint32_t>(m_Frame.records.size());
        const size_t n = group.records.size();
        m_RecordOrder.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const float depth = glm::dot(m_DepthRow, group.records[i].root[3]);
            m_RecordOrder[i] = static_cast<uint64_t>(OrderedBits(depth)) << 32 | i;
        }
        std::sort(m_RecordOrder.begin(), m_RecordOrder.end());
        for (uint64_t key : m_RecordOrder)
            m_Frame.records.push_back(group.records[static_cast<uint32_t>(key)]);
        group.placed = true;
    }
    const std::vector<ModelPart>& parts = group.draw->draws(group.level)[static_cast<size_t>(item.modelDraw)].parts;
    batch.firstInstance = group.firstRecord;
    batch.firstPart = static_cast<uint32_t>(m_Frame.parts.size());
    batch.partsPerRecord = static_cast<uint32_t>(parts.size());
    batch.instanceCount = static_cast<uint32_t>(group.records.size() * parts.size());
    m_Frame.parts.insert(m_Frame.parts.end(), parts.begin(), parts.end());
}

// Queues pixel-space geometry for the next Render. Vertices, indices and text style are copied, so
// the caller's arrays may go; the texture is kept as a pointer and must live until that frame is
// submitted.
void RenderSystem::DrawScreenGeometry(const DynamicVertex* vertices, size_t vertexCount,
                                      const uint32_t* indices, size_t indexCount, const Texture* texture,
                                      const TextStyle* text, BlendMode blend) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    uint32_t base = static_cast<uint32_t>(m_OverlayVertices.size());
    uint32_t first = static_cast<uint32_t>(m_OverlayIndices.size());
    m_OverlayVertices.insert(m_OverlayVertices.end(), vertices, vertices + vertexCount);
    // Indices are relative to the caller's first vertex, so they are shifted: with 4 vertices
    // queued already, 0, 1, 2 become 4, 5, 6.
    for (size_t i = 0; i < indexCount; ++i)
        m_OverlayIndices.push_back(base + indices[i]);
    DrawItem& item = m_OverlayItems.emplace_back();
    item.kind = DrawKind::Dynamic;
    // A text style takes precedence over blend, which is then ignored.
    item.shader =
        text ? Shader::Find("Text") : Shader::Find(blend == BlendMode::Additive ? "Additive" : "Transparent");
    item.texture = texture;
    item.indexStart = first;
    item.indexCount = static_cast<uint32_t>(indexCount);
    item.cullBack = false;
    item.instancing = false;
    if (text) item.text = *text;
}

// Moves the queued screen geometry into the frame as one unlit view. Items are neither sorted nor
// merged, so they keep the order of the calls.
void RenderSystem::AddOverlayPass() {
    if (m_OverlayItems.empty()) return;
    ViewPass pass;
    float w = static_cast<float>(m_Frame.width), h = static_cast<float>(m_Frame.height);
    // One unit is one pixel with the origin at the bottom left: at 1280 x 720, (0, 0) maps to (-1,
    // -1) and (640, 360) to the centre. The view matrix stays identity.
    pass.projection = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    pass.viewProjection = pass.projection;
    pass.pixelRect = Rect(0, 0, w, h);
    // Clearing depth alone keeps the cameras' colours underneath.
    pass.clear = CameraClearFlags::Depth;
    pass.lit = false;
    pass.firstBatch = static_cast<uint32_t>(m_Frame.batches.size());
    uint32_t vbase = static_cast<uint32_t>(m_Frame.vertices.size());
    uint32_t ibase = static_cast<uint32_t>(m_Frame.indices.size());
    m_Frame.vertices.insert(m_Frame.vertices.end(), m_OverlayVertices.begin(), m_OverlayVertices.end());
    // A second shift, from the overlay's own list to the frame's: with 100 vertices already in the
    // frame, index 4 becomes 104.
    for (uint32_t i : m_OverlayIndices)
        m_Frame.indices.push_back(vbase + i);
    for (const DrawItem& it : m_OverlayItems) {
        DrawBatch& b = m_Frame.batches.emplace_back();
        b.kind = DrawKind::Dynamic;
        b.shader = it.shader;
        b.texture = it.texture;
        b.indexStart = ibase + it.indexStart;
        b.indexCount = it.indexCount;
        b.firstInstance = static_cast<uint32_t>(m_Frame.instances.size());
        b.instanceCount = 1;
        b.cullBack = false;
        b.text = it.text;
        // The default instance (identity matrix, white, unshifted texture) leaves the vertices as
        // given.
        m_Frame.instances.push_back(InstanceData{});
        ++m_Stats.drawCalls;
        m_Stats.triangles += static_cast<int>(it.indexCount / 3);
    }
    pass.batchCount = static_cast<uint32_t>(m_Frame.batches.size()) - pass.firstBatch;
    m_Frame.views.push_back(pass);
    // Without this the next frame would draw the same items again.
    m_OverlayItems.clear();
    m_OverlayVertices.clear();
    m_OverlayIndices.clear();
}

// Reads at the size of the last rendered frame, or the screen's size before the first one. Width
// and height are set even when the read returns false.
bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = m_Frame.width > 0 ? m_Frame.width : Screen::width();
    height = m_Frame.height > 0 ? m_Frame.height : Screen::height();
    return m_Device->ReadPixels(0, 0, width, height, rgba);
}

}  // namespace eng
