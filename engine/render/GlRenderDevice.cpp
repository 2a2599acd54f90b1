/*
 * Draws a finished FrameData with OpenGL ES 3.0. Submit uploads the frame's instances, model
 * records, poses and dynamic vertices once, then DrawView clears each view and DrawBatch draws its
 * batches from those shared buffers. Meshes and textures are uploaded when a batch first needs
 * them and again when their version changes. Shader programs are variants of one source pair,
 * chosen per batch by kind and feature bits; the full variants are built in Init and the leaner
 * ones on first use. The device remembers the bound vertex array, program and attribute setup to
 * skip repeated GL calls, so code that changes those bindings must update the matching members.
 */
#include "engine/render/GlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {

// Vertex attribute locations shared by every program.
enum Attr : GLuint {
    // These numbers must match the layout(location) values in kVertexShader. Loops run from
    // kModel0 to kInstST, so those six locations must stay consecutive.
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kModel0 = 4,  // 4 columns: 4..7
    kInstColor = 8,
    kInstST = 9,
    kPose = 10,  // Model batches: the record's first relative matrix in the pose texture
};

// The pose texture: RGBA32F texels, four per matrix (its columns), rows of kPoseWidth texels (a whole
// number of matrices, so that a matrix never spans two rows).
constexpr int kPoseWidth = 1024;
// 256 matrices to a row. Matrix 300, for example, starts at texel 1200, which is column 176 of row
// 1; the vertex shader does the same sum with POSE_WIDTH.
constexpr int kPoseMatricesPerRow = kPoseWidth / 4;

// One vertex as it lies in a mesh's vertex buffer: 12 + 12 + 8 + 4 = 36 bytes, with no padding.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// These structs are copied to GL as raw bytes, and the attribute pointers use their sizes and
// offsets. A changed size stops the build here, as a reminder to look at those pointers and at the
// shader inputs.
static_assert(sizeof(MeshVertex) == 36);
static_assert(sizeof(DynamicVertex) == 24);
static_assert(sizeof(InstanceData) == 96);
static_assert(sizeof(ModelRecord) == 80);
static_assert(sizeof(Matrix4x4) == 64);

// The vertex stage of every variant; BuildProgram puts the version line and the defines in front.
// Without RECORDS each instance brings its own matrix, colour and tiling. With RECORDS and 3 parts
// per record, instance 7 draws part 7 % 3 = 1 of its record, while the attribute divisor of 3 has
// moved on to record 7 / 3 = 2. A part whose node is negative hangs straight on the root matrix
// and reads no pose.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iST;
layout(location = 10) in uint iPose;
uniform mat4 uViewProj;
#ifdef RECORDS
// Model batches: the instance attributes hold a model's record (its root matrix and its pose), and
// instance i draws part i % uPartsPerRecord of it: the part's matrix relative to the root comes from the
// pose texture, its colour and tiling from the arrays.
uniform int uPartsPerRecord;
uniform int uPartNode[16];
uniform vec4 uPartColor[16];
uniform vec4 uPartST[16];
uniform highp sampler2D uPoses;
#endif
#ifndef NO_FOG
out vec3 vWorld;
#endif
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifndef DRAW_COLOR
out vec4 vColor;
#endif
#if defined(RECORDS) && defined(LIT)
// A normal carried through a matrix's linear part: its cofactors point where the inverse transpose does
// (the length differs; the fragment stage normalises), turned round when the matrix mirrors.
vec3 CarryNormal(mat3 m, vec3 n) {
    mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return (dot(m[0], c[0]) < 0.0 ? -1.0 : 1.0) * (c * n);
}
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef RECORDS
    int k = gl_InstanceID % uPartsPerRecord;
    vec4 instColor = uPartColor[k];
    vec4 instST = uPartST[k];
    int node = uPartNode[k];
    // The vertex goes through the part's pose, then the root's (two matrix-vector products rather than
    // a matrix product per vertex).
    vec4 local = vec4(aPosition, 1.0);
    vec3 localNormal = aNormal;
    if (node >= 0) {
        int texel = (int(iPose) + node) * 4;
        ivec2 at = ivec2(texel % POSE_WIDTH, texel / POSE_WIDTH);
        mat4 relative = mat4(texelFetch(uPoses, at, 0), texelFetch(uPoses, at + ivec2(1, 0), 0),
                             texelFetch(uPoses, at + ivec2(2, 0), 0), texelFetch(uPoses, at + ivec2(3, 0), 0));
        local = relative * local;
#ifdef LIT
        localNormal = CarryNormal(mat3(relative), aNormal);
#endif
    }
    vec4 world = model * local;
#ifndef NO_FOG
    vWorld = world.xyz;
#endif
#ifdef LIT
    vNormal = CarryNormal(mat3(model), localNormal);
#else
    vNormal = aNormal;
#endif
#else
    vec4 instColor = iColor;
    vec4 instST = iST;
    vec4 world = model * vec4(aPosition, 1.0);
#ifndef NO_FOG
    vWorld = world.xyz;
#endif
#ifdef LIT
    vNormal = transpose(inverse(mat3(model))) * aNormal;
#else
    vNormal = aNormal;
#endif
#endif
#ifdef TEXTURED
    vUv = aUv * instST.xy + instST.zw;
#endif
#ifndef DRAW_COLOR
    vColor = instColor * aColor;
#endif
    gl_Position = uViewProj * world;
}
)";

// The fragment stage of every variant. For TEXT the texture's alpha is a distance, with the
// glyph's edge at 0.5: a dilation of 0.1 moves the edge to 0.4, and an outline width of 0.2 then
// puts the outer edge at 0.3. The smoothing width follows the distance's change per pixel, so that
// edges stay about equally sharp at any size. Fog is skipped when its end is not beyond its start,
// which also avoids a division by zero; SetProgramView sends two zeros to turn it off.
const char* kFragmentShader = R"(
precision highp float;
#ifndef NO_FOG
in vec3 vWorld;
#endif
in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
#endif
#ifdef DRAW_COLOR
uniform vec4 uDrawColor;
#else
in vec4 vColor;
#endif
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform float uDilate;
uniform float uSoftness;
out vec4 fragColor;
void main() {
#ifdef TEXT
    float d = texture(uMainTex, vUv).a;
    float w = max(fwidth(d) * 0.75, 1e-4) + uSoftness;
    float edge = 0.5 - uDilate;
    float face = smoothstep(edge - w, edge + w, d);
    float outerEdge = edge - uOutlineWidth * 0.5;
    float outer = smoothstep(outerEdge - w, outerEdge + w, d);
    vec4 faceColor = vColor;
    vec4 color = mix(vec4(uOutlineColor.rgb, uOutlineColor.a * vColor.a), faceColor, uOutlineWidth > 0.0 ? face : 1.0);
    color.a *= uOutlineWidth > 0.0 ? outer : face;
#elif defined(DRAW_COLOR) && defined(TEXTURED)
    vec4 color = texture(uMainTex, vUv) * uDrawColor;
#elif defined(DRAW_COLOR)
    vec4 color = uDrawColor;
#elif defined(TEXTURED)
    vec4 color = texture(uMainTex, vUv) * vColor;
#else
    vec4 color = vColor;
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    color.rgb *= ambient + uLightColor * diffuse;
#endif
#ifndef NO_FOG
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color.rgb = mix(color.rgb, uFogColor, f);
    }
#endif
    fragColor = color;
}
)";

// Returns the shader's name, or 0 with the driver's log in `error`; a shader that fails is deleted
// here, so the caller has nothing to free.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compilation failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
    std::unique_ptr<GlRenderDevice> d(new GlRenderDevice());
    // When Init fails, the half-built device is destroyed on return, and its destructor releases
    // what had been made by then.
    if (!d->Init(error)) return nullptr;
    return d;
}

// Needs a current GL context. Checks its version, builds the full programs and makes the shared
// buffers, the pose textures, the dynamic vertex array and the white texture.
bool GlRenderDevice::Init(std::string& error) {
    // GL gives no version string when no context is current, so this test must come before any
    // other GL call.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        error = "no OpenGL context is current";
        return false;
    }
    if (epoxy_gl_version() < 30) {
        error = std::string("OpenGL ES 3.0 is needed, the context offers ") +
                reinterpret_cast<const char*>(version);
        return false;
    }
    const GLubyte* renderer = glGetString(GL_RENDERER);
    m_Description = std::string(reinterpret_cast<const char*>(version)) + " (" +
                    (renderer ? reinterpret_cast<const char*>(renderer) : "?") + ")";
    // The full variants are built up front and failing here fails Init, because DrawBatch falls
    // back on them when a leaner variant does not build.
    if (!BuildVariant(kTextKind, kTexturedBit, error)) return false;
    for (int kind : {kLitKind, kUnlitKind})
        for (int bits : {int{kTexturedBit}, kTexturedBit | kRecordsBit})
            if (!BuildVariant(kind, bits, error)) return false;

    glGenBuffers(1, &m_InstanceBuffer);
    glGenBuffers(1, &m_RecordBuffer);
    glGenTextures(kPoseTextures, m_PoseTextures);
    for (unsigned t : m_PoseTextures) {
        glBindTexture(GL_TEXTURE_2D, t);
        // The textures have no mipmaps, so GL's default minifying filter would leave them
        // incomplete; 32-bit float texels cannot be filtered linearly in ES 3.0 either.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_MaxPoseRows = maxSize;
    glGenVertexArrays(1, &m_DynamicVao);
    glGenBuffers(1, &m_DynamicVbo);
    glGenBuffers(1, &m_DynamicIbo);
    // The attribute setup below is recorded in this vertex array, so a dynamic draw only has to
    // bind it and point the instance attributes.
    glBindVertexArray(m_DynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_DynamicVbo);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                          reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    // DynamicVertex has no normal. With the array off, each vertex reads the constant set on the
    // next line, straight up.
    glDisableVertexAttribArray(kNormal);
    glVertexAttrib3f(kNormal, 0, 1, 0);
    // The index buffer binding belongs to the vertex array, so it must be made while that is
    // bound; Submit relies on it when it uploads the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_DynamicIbo);
    // A divisor of 1 moves these on once per instance. Their pointers are left for BindInstances,
    // which knows where the batch starts.
    for (GLuint a = kModel0; a <= kInstST; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // Stands in for a missing or empty texture: the shaders multiply by it, and white changes
    // nothing.
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

// The context that made these objects must still be current. The checks on zero names let it run
// after an Init that stopped early.
GlRenderDevice::~GlRenderDevice() {
    for (auto& [id, m] : m_Meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : m_Textures)
        glDeleteTextures(1, &t.id);
    if (m_White) glDeleteTextures(1, &m_White);
    if (m_InstanceBuffer) glDeleteBuffers(1, &m_InstanceBuffer);
    if (m_RecordBuffer) glDeleteBuffers(1, &m_RecordBuffer);
    if (m_PoseTextures[0]) glDeleteTextures(kPoseTextures, m_PoseTextures);
    if (m_DynamicVao) glDeleteVertexArrays(1, &m_DynamicVao);
    if (m_DynamicVbo) glDeleteBuffers(1, &m_DynamicVbo);
    if (m_DynamicIbo) glDeleteBuffers(1, &m_DynamicIbo);
    for (Program& p : m_Programs)
        if (p.id) glDeleteProgram(p.id);
}

// Turns the kind and the bits into defines and builds the program into the slot that ProgramFor
// gives for the same pair. Lit and text exclude each other; a kind that is neither adds no define
// and is drawn unlit.
bool GlRenderDevice::BuildVariant(int kind, int bits, std::string& error) {
    std::string defines = kind == kLitKind ? "#define LIT 1\n" : kind == kTextKind ? "#define TEXT 1\n" : "";
    if (bits & kRecordsBit) defines += "#define RECORDS 1\n";
    if (bits & kTexturedBit) defines += "#define TEXTURED 1\n";
    if (bits & kDrawColorBit) defines += "#define DRAW_COLOR 1\n";
    if (bits & kNoFogBit) defines += "#define NO_FOG 1\n";
    return BuildProgram(ProgramFor(kind, bits), defines.c_str(), error);
}

// True when every instance of the batch lies wholly nearer to the eye than `limit`, which lets
// DrawBatch leave out the fog. It tests each sphere's farthest point: a centre 10 away with radius
// 2 passes for a limit of 13 but not for 12. The first one that fails ends the search, and a batch
// without a mesh or instances answers false, the answer that keeps the fog.
bool GlRenderDevice::NearerThan(const FrameData& frame, const eng::DrawBatch& b, const Vector3& eye, float limit) {
    if (!b.mesh || b.instanceCount == 0) return false;
    // The mesh's bounding sphere (its coarse levels lie on the same shapes, inside it) carried by a
    // matrix: the centre goes through it, the radius grows by its largest column.
    const Bounds& bounds = b.mesh->bounds();
    const Vector4 centre(bounds.center, 1.0f);
    const float radius = glm::length(bounds.extents);
    auto scale = [](const Matrix4x4& m) {
        return std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                                   glm::dot(Vector3(m[2]), Vector3(m[2]))}));
    };
    auto near = [&](const Vector4& worldCentre, float worldRadius) {
        return glm::length(Vector3(worldCentre) - eye) + worldRadius < limit;
    };
    if (b.kind != DrawKind::Model) {
        for (uint32_t i = 0; i < b.instanceCount; ++i) {
            const Matrix4x4& m = frame.instances[b.firstInstance + i].model;
            if (!near(m * centre, radius * scale(m))) return false;
        }
        return true;
    }
    // A Model batch counts one instance per part: 12 instances of 3 parts are 4 records. The
    // division needs partsPerRecord above 0, which DrawBatch has checked before it calls.
    const uint32_t records = b.instanceCount / b.partsPerRecord;
    for (uint32_t r = 0; r < records; ++r) {
        const ModelRecord& rec = frame.records[b.firstInstance + r];
        const float rootScale = scale(rec.root);
        for (uint32_t k = 0; k < b.partsPerRecord; ++k) {
            const int32_t node = frame.parts[b.firstPart + k].node;
            // No pose of its own: the part moves with the root alone, as in the vertex shader.
            if (node < 0) {
                if (!near(rec.root * centre, radius * rootScale)) return false;
                continue;
            }
            const Matrix4x4& relative = frame.poses[rec.pose + static_cast<uint32_t>(node)];
            // The same order as in the shader, the part's matrix first and then the root's; the
            // two scales multiply.
            if (!near(rec.root * (relative * centre), radius * scale(relative) * rootScale)) return false;
        }
    }
    return true;
}

// Compiles and links one variant, then looks up its uniforms. A uniform that the variant does not
// use gets location -1, which GL ignores when it is set, so the callers can set them without
// asking which variant they have. On success the new program is left as GL's current one.
bool GlRenderDevice::BuildProgram(Program& p, const char* defines, std::string& error) {
    // The version directive has to be the first line of the source, so the defines come after it
    // and the shader text last.
    std::string head = std::string("#version 300 es\n#define POSE_WIDTH ") + std::to_string(kPoseWidth) + "\n" + defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // An attached shader lives on until its program is deleted, so both can be given up now,
    // whether the link worked or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return false;
    }
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.skyColor = glGetUniformLocation(p.id, "uSkyColor");
    p.groundColor = glGetUniformLocation(p.id, "uGroundColor");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    p.mainTex = glGetUniformLocation(p.id, "uMainTex");
    p.outlineColor = glGetUniformLocation(p.id, "uOutlineColor");
    p.outlineWidth = glGetUniformLocation(p.id, "uOutlineWidth");
    p.dilate = glGetUniformLocation(p.id, "uDilate");
    p.softness = glGetUniformLocation(p.id, "uSoftness");
    p.partsPerRecord = glGetUniformLocation(p.id, "uPartsPerRecord");
    p.partNode = glGetUniformLocation(p.id, "uPartNode");
    p.partColor = glGetUniformLocation(p.id, "uPartColor");
    p.partST = glGetUniformLocation(p.id, "uPartST");
    p.poses = glGetUniformLocation(p.id, "uPoses");
    p.drawColor = glGetUniformLocation(p.id, "uDrawColor");
    glUseProgram(p.id);
    // Sampler units are kept by the program, so once is enough: unit 0 for the batch's texture,
    // unit 1 for the poses.
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.poses, 1);
    return true;
}

// Returns the mesh's GPU copy, uploading it when it is new or its version has changed. An upload
// leaves the mesh's vertex array bound and says so in m_BoundVao; an up-to-date mesh changes no GL
// state.
GlRenderDevice::GpuMesh* GlRenderDevice::Prepare(const Mesh& mesh) {
    GpuMesh& g = m_Meshes[mesh.GetInstanceID()];
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        m_BoundVao = g.vao;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (GLuint a = kModel0; a <= kInstST; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        // The index upload further down goes to the bound vertex array's index buffer; without
        // this bind it would overwrite another mesh's.
        glBindVertexArray(g.vao);
        m_BoundVao = g.vao;
    }
    // The mesh's own vertices and indices, then those of its coarse levels (if any), level 1 first.
    size_t vertexCount = mesh.vertices.size(), indexCount = mesh.indices.size();
    // All levels share one vertex buffer and one index buffer, so a batch picks its level just by
    // its range of indices.
    for (int level = 1; level <= Mesh::kCoarseLevels; ++level)
        if (const Mesh::Geometry* c = mesh.coarse(level)) {
            vertexCount += c->vertices.size();
            indexCount += c->indices.size();
        }
    const size_t own = mesh.vertices.size();
    std::vector<MeshVertex> verts(vertexCount);
    bool white = true;  // the coarse levels' vertices are white
    for (size_t i = 0; i < own; ++i) {
        MeshVertex& v = verts[i];
        std::memcpy(v.position, &mesh.vertices[i], sizeof v.position);
        // The attribute arrays may be shorter than the positions: missing normals point up,
        // missing texture coordinates are 0 and missing colours are white.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        std::memcpy(v.normal, &n, sizeof v.normal);
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.0f);
        std::memcpy(v.uv, &uv, sizeof v.uv);
        Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32(255, 255, 255, 255);
        // Remembered for DrawBatch: vertex colours that are all white let it use one colour for
        // the whole draw.
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) white = false;
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
    }
    std::vector<uint32_t> all;  // with coarse levels: every index list, one after the other
    // Without coarse levels `all` stays empty and the mesh's own index list is uploaded without a
    // copy.
    if (indexCount > mesh.indices.size()) {
        all.reserve(indexCount);
        all.insert(all.end(), mesh.indices.begin(), mesh.indices.end());
        size_t base = own;
        for (int level = 1; level <= Mesh::kCoarseLevels; ++level) {
            const Mesh::Geometry* coarse = mesh.coarse(level);
            if (!coarse) continue;
            for (size_t i = 0; i < coarse->vertices.size(); ++i) {
                MeshVertex& v = verts[base + i];
                std::memcpy(v.position, &coarse->vertices[i], sizeof v.position);
                const Vector3 n = i < coarse->normals.size() ? coarse->normals[i] : Vector3(0, 1, 0);
                std::memcpy(v.normal, &n, sizeof v.normal);
                const Vector2 uv = i < coarse->uv.size() ? coarse->uv[i] : Vector2(0.0f);
                std::memcpy(v.uv, &uv, sizeof v.uv);
                std::memset(v.color, 255, sizeof v.color);
            }
            // Each level's indices count from its own first vertex, so they are shifted to its
            // place in the shared buffer: after 24 own vertices, index 3 of the first coarse level
            // becomes 27.
            for (uint32_t i : coarse->indices)
                all.push_back(static_cast<uint32_t>(base) + i);
            base += coarse->vertices.size();
        }
    }
    const std::vector<uint32_t>& indices = all.empty() ? mesh.indices : all;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    g.version = mesh.version();
    g.white = white;
    return &g;
}

// Returns the GL name of the texture, uploading it when it is new or its version has changed, and
// tells in `white` whether all its texels are white. Anything that is not a Texture2D, null
// included, and any texture with no area gives the white texture. It binds on the active unit,
// which must be unit 0 so that the poses on unit 1 stay bound.
unsigned GlRenderDevice::Prepare(const Texture* texture, bool& white) {
    auto* t2 = dynamic_cast<const Texture2D*>(texture);
    white = true;
    if (!t2 || t2->width() == 0 || t2->height() == 0) return m_White;
    GpuTexture& g = m_Textures[t2->GetInstanceID()];
    white = g.white;
    if (g.id && g.version == t2->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are packed without padding. With GL's default alignment of 4, a one-byte-per-texel
    // image 5 wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool alpha = t2->format() == TextureFormat::Alpha8;
    if (alpha) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t2->width(), t2->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     t2->data().data());
        // The single channel is read as alpha over white: a byte of 128 samples as about (1, 1, 1,
        // 0.5). The text shader reads its distance from that alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->data().data());
    }
    GLint wrap = t2->wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    switch (t2->filterMode()) {
        case FilterMode::Point:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            break;
        case FilterMode::Bilinear:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
        case FilterMode::Trilinear:
            // The smaller levels are made from the image just uploaded, so this must follow
            // glTexImage2D.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
    }
    g.version = t2->version();
    // Alpha8 reads as (1, 1, 1, a); RGBA as it is.
    const std::vector<uint8_t>& texels = t2->data();
    // Every byte at 255 means that each sample is (1, 1, 1, 1) in either format, so DrawBatch may
    // leave the texture out of the shader.
    g.white = std::all_of(texels.begin(), texels.end(), [](uint8_t v) { return v == 255; });
    white = g.white;
    return g.id;
}

// Frees a mesh's GPU copy by its instance id; an id that was never drawn is ignored.
void GlRenderDevice::ReleaseMesh(int instanceId) {
    auto it = m_Meshes.find(instanceId);
    if (it == m_Meshes.end()) return;
    // GL may give a deleted name to a new vertex array, so the remembered binding must not keep
    // it.
    if (m_BoundVao == it->second.vao) {
        glBindVertexArray(0);
        m_BoundVao = 0;
    }
    // The flag lives inside the entry erased below, so the pointer to it has to go first.
    if (m_BoundRecords == &it->second.records) m_BoundRecords = nullptr;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    m_Meshes.erase(it);
}

void GlRenderDevice::ReleaseTexture(int instanceId) {
    auto it = m_Textures.find(instanceId);
    if (it == m_Textures.end()) return;
    glDeleteTextures(1, &it->second.id);
    m_Textures.erase(it);
}

void GlRenderDevice::BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
    // BindRecords left other divisors and switched colour and tiling off in this vertex array.
    // They are put back here, and only after such a draw, to spare the calls.
    if (m_BoundRecords && *m_BoundRecords) {  // this vertex array last drew model records
        *m_BoundRecords = false;
        for (GLuint a = kModel0; a <= kInstST; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glDisableVertexAttribArray(kPose);
    }
    // A matrix attribute takes four locations, one for each column.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(Vector4)));
    glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kInstST, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, st)));
}

// The counterpart of BindInstances for Model batches: points the matrix columns and the pose
// number at the batch's first record. The flag it sets at the end tells BindInstances to undo this
// setup.
void GlRenderDevice::BindRecords(uint32_t firstRecord, uint32_t partsPerRecord) {
    glBindBuffer(GL_ARRAY_BUFFER, m_RecordBuffer);
    const size_t base = static_cast<size_t>(firstRecord) * sizeof(ModelRecord);
    // The attributes move on once per partsPerRecord instances, so all parts of a model read the
    // same record: with 3 parts, instances 0 to 2 read the first and 3 to 5 the second.
    const GLuint divisor = partsPerRecord;
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(ModelRecord),
                              reinterpret_cast<void*>(base + offsetof(ModelRecord, root) + c * sizeof(Vector4)));
        glVertexAttribDivisor(kModel0 + c, divisor);
    }
    // The integer form of the pointer call: the shader takes iPose as a uint, and the plain call
    // would turn it into a float.
    glVertexAttribIPointer(kPose, 1, GL_UNSIGNED_INT, sizeof(ModelRecord),
                           reinterpret_cast<void*>(base + offsetof(ModelRecord, pose)));
    glVertexAttribDivisor(kPose, divisor);
    glEnableVertexAttribArray(kPose);
    // Colour and tiling come from the part arrays: the instance buffer is not read.
    glDisableVertexAttribArray(kInstColor);
    glDisableVertexAttribArray(kInstST);
    if (m_BoundRecords) *m_BoundRecords = true;
}

// Writes the frame's pose matrices into the next pose texture and leaves it bound on unit 1, where
// the record programs read it.
void GlRenderDevice::UploadPoses(const FrameData& frame) {
    const size_t matrices = frame.poses.size();
    if (matrices == 0) return;
    // Rounded up. 600 matrices need (600 + 255) / 256 = 3 rows: two full ones, and 88 matrices
    // (352 texels) in the third.
    int rows = static_cast<int>((matrices + kPoseMatricesPerRow - 1) / kPoseMatricesPerRow);
    // Matrices beyond the largest texture are not uploaded; the warning is given once for the
    // device's life, not every frame.
    if (rows > m_MaxPoseRows) {
        if (!m_PoseOverflowTold) Log::Warning("Renderer: {} shared pose matrices do not fit the pose texture", matrices);
        m_PoseOverflowTold = true;
        rows = m_MaxPoseRows;
    }
    // The textures take turns, so that a frame never writes one that frames still being drawn read
    // (the driver would wait for them).
    const int at = m_PoseNext;
    m_PoseNext = (m_PoseNext + 1) % kPoseTextures;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_PoseTextures[at]);
    if (rows > m_PoseRows[at]) {
        // Growing by doubling from 4 rows keeps new allocations rare: a need of 9 rows gives 16.
        // Each texture grows on its own turn, so their heights can differ.
        int grown = m_PoseRows[at] > 0 ? m_PoseRows[at] : 4;
        while (grown < rows) grown *= 2;
        grown = std::min(grown, m_MaxPoseRows);
        m_PoseRows[at] = grown;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPoseWidth, grown, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const float* data = &frame.poses.front()[0][0];
    // Full rows go up in one call. The last, partial row needs its own, since a single rectangle
    // would read past the end of the matrices.
    const int fullRows = std::min(rows, static_cast<int>(matrices / kPoseMatricesPerRow));
    if (fullRows > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPoseWidth, fullRows, GL_RGBA, GL_FLOAT, data);
    const size_t rest = matrices - static_cast<size_t>(fullRows) * kPoseMatricesPerRow;
    if (rest > 0 && fullRows < rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, fullRows, static_cast<GLsizei>(rest * 4), 1, GL_RGBA, GL_FLOAT,
                        data + static_cast<size_t>(fullRows) * kPoseMatricesPerRow * 16);
    // Back to unit 0, which the texture binds in Prepare and DrawBatch count on.
    glActiveTexture(GL_TEXTURE0);
}

// Makes the program current and sets what stays the same for a whole view: camera, light and fog.
// DrawBatch calls it once per program and view.
void GlRenderDevice::SetProgramView(Program& p, const FrameData& frame, const ViewPass& view) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3fv(p.cameraPos, 1, &view.cameraPosition[0]);
    const LightingSettings& l = frame.lighting;
    Vector3 dir = Vec::Normalized(l.lightDirection);
    glUniform3fv(p.lightDir, 1, &dir[0]);
    glUniform3f(p.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
    glUniform3f(p.skyColor, l.skyColor.r, l.skyColor.g, l.skyColor.b);
    glUniform3f(p.groundColor, l.groundColor.r, l.groundColor.g, l.groundColor.b);
    glUniform3f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    // An unlit view gets an empty fog range, which the shader takes as no fog.
    if (view.lit)
        glUniform2f(p.fogRange, l.fogStart, l.fogEnd);
    else
        glUniform2f(p.fogRange, 0.0f, 0.0f);
}

// Draws one whole frame to the default framebuffer. The uploads come before the views because
// every batch refers to ranges in these shared buffers.
void GlRenderDevice::Submit(const FrameData& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    // Clears obey the depth and colour masks, so these must be on before the first clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Clears to black when the first view will not clear the whole frame itself, judged by its
    // clear flag and its size in pixels; otherwise what it leaves uncovered would hold undefined
    // or old contents.
    if (frame.views.empty() || frame.views.front().clear != CameraClearFlags::SolidColor ||
        frame.views.front().pixelRect.width < static_cast<float>(frame.width) ||
        frame.views.front().pixelRect.height < static_cast<float>(frame.height)) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
                 frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
    if (!frame.records.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, m_RecordBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.records.size() * sizeof(ModelRecord)),
                     frame.records.data(), GL_STREAM_DRAW);
        UploadPoses(frame);
    }
    if (!frame.vertices.empty()) {
        // The index upload below goes to the bound vertex array's index buffer, so the dynamic one
        // must be bound first.
        glBindVertexArray(m_DynamicVao);
        m_BoundVao = m_DynamicVao;
        glBindBuffer(GL_ARRAY_BUFFER, m_DynamicVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(DynamicVertex)),
                     frame.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.indices.size() * sizeof(uint32_t)), frame.indices.data(),
                     GL_STREAM_DRAW);
    }
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later draw at exactly the same depth cover an earlier one.
    glDepthFunc(GL_LEQUAL);
    // Triangles wound clockwise on screen are the front ones, the reverse of GL's default; this
    // decides which side cullBack removes.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    for (const ViewPass& view : frame.views)
        DrawView(frame, view);
    // With nothing left bound, buffer work outside Submit cannot change a mesh's vertex array by
    // accident.
    glBindVertexArray(0);
    m_BoundVao = 0;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("Renderer: GL error 0x{:x} in this frame", err);
}

// Draws one view inside its own rectangle. The scissor is needed besides the viewport, because
// glClear ignores the viewport and would wipe the other views.
void GlRenderDevice::DrawView(const FrameData& frame, const ViewPass& view) {
    GLint x = static_cast<GLint>(view.pixelRect.x), y = static_cast<GLint>(view.pixelRect.y);
    GLsizei w = static_cast<GLsizei>(view.pixelRect.width), h = static_cast<GLsizei>(view.pixelRect.height);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // The last transparent batch of the view before may have left depth writes off, and then the
    // depth clear would do nothing.
    glDepthMask(GL_TRUE);
    if (view.clear == CameraClearFlags::SolidColor) {
        glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Each program takes the view's uniforms when a draw of the view first uses it.
    ++m_ViewSerial;
    // Forces the first batch to choose its program afresh, and so to pick up this view's uniforms.
    m_Current = nullptr;
    for (uint32_t i = 0; i < view.batchCount; ++i)
        DrawBatch(frame, view, frame.batches[view.firstBatch + i]);
}

// Draws one batch: readies its mesh and texture, picks the leanest program that gives the same
// picture, sets the blend, cull and offset state, then points the instance attributes and draws.
// Program, vertex array and part count are only set when they differ from the last ones.
void GlRenderDevice::DrawBatch(const FrameData& frame, const ViewPass& view, const eng::DrawBatch& b) {
    const Shader* shader = b.shader ? b.shader : &Shader::Default();
    const bool records = b.kind == DrawKind::Model;
    // A count of 0 would divide by zero further on, and one above kMaxParts would run past the
    // part arrays below.
    if (records && (b.partsPerRecord == 0 || b.partsPerRecord > kMaxParts)) return;
    GpuMesh* mesh = nullptr;
    if (b.kind != DrawKind::Dynamic) {
        if (!b.mesh) return;
        mesh = Prepare(*b.mesh);
    }
    bool whiteTexture = false;
    const unsigned texture = Prepare(b.texture, whiteTexture);
    // Text has no variant for model records, so a Model batch with a text shader is drawn unlit.
    const int kind = shader->program() == ShaderProgram::Lit                 ? kLitKind
                     : shader->program() == ShaderProgram::Text && !records ? kTextKind
                                                                            : kUnlitKind;
    int bits = kind == kTextKind ? kTexturedBit : 0;
    if (kind != kTextKind) {
        if (records) bits |= kRecordsBit;
        // A white texture changes no colour, so the variant without a texture gives the same
        // result and saves the lookup.
        if (!m_LeanPrograms || !whiteTexture) bits |= kTexturedBit;
        // No fog: in a view without it, or where the whole draw is nearer than its start (a margin of
        // a hundredth for the rounding of the interpolated positions).
        const LightingSettings& l = frame.lighting;
        // The same test as in the fragment shader: an end at or before the start means no fog.
        const bool fog = view.lit && l.fogEnd > l.fogStart;
        if (m_LeanPrograms &&
            (!fog || (b.kind != DrawKind::Dynamic && NearerThan(frame, b, view.cameraPosition, l.fogStart * 0.99f))))
            bits |= kNoFogBit;
        // One colour for the whole draw: every part's, on a mesh whose vertices add none.
        if (records && m_LeanPrograms && mesh->white) {
            bool one = true;
            const Vector4& first = frame.parts[b.firstPart].color;
            for (uint32_t i = 1; i < b.partsPerRecord && one; ++i)
                one = frame.parts[b.firstPart + i].color == first;
            if (one) bits |= kDrawColorBit;
        }
    }
    Program* prog = &ProgramFor(kind, bits);
    // Lean variants are built the first time a batch asks for them. A failure is remembered, so it
    // is logged and tried only once.
    if (!prog->id && !prog->failed) {
        std::string error;
        if (!BuildVariant(kind, bits, error)) {
            Log::Warning("Renderer: a lean program would not build ({}); the full one draws instead", error);
            prog->failed = true;
        }
        m_Current = nullptr;  // building it made it GL's current program
    }
    // The fallback keeps only the record layout and the texture. It draws the same picture: its
    // texture is the white one where the lean variant had none, and its fog and part colours come
    // from the uniforms.
    if (prog->failed) prog = &ProgramFor(kind, (bits & kRecordsBit) | kTexturedBit);
    if (prog != m_Current) {
        // GL keeps uniforms per program, so a program already used in this view only has to be
        // made current again.
        if (prog->viewShown != m_ViewSerial) {
            SetProgramView(*prog, frame, view);
            prog->viewShown = m_ViewSerial;
        } else {
            glUseProgram(prog->id);
        }
        m_Current = prog;
    }
    // The bits may still ask for this after a fallback; the full program has no such uniform, its
    // location is -1, and GL ignores the call.
    if (bits & kDrawColorBit) {
        const Vector4& c = frame.parts[b.firstPart].color;
        glUniform4f(prog->drawColor, c.x, c.y, c.z, c.w);
    }
    if (kind == kTextKind) {
        const Material* m = b.material;
        // The batch's own style is the base, and each property that the material has replaces just
        // that value.
        TextStyle s = b.text;
        if (m) {
            if (m->HasProperty(ShaderID::OutlineWidth)) s.outlineWidth = m->GetFloat(ShaderID::OutlineWidth);
            if (m->HasProperty(ShaderID::OutlineColor)) s.outlineColor = m->GetColor(ShaderID::OutlineColor);
            if (m->HasProperty(ShaderID::FaceDilate)) s.dilate = m->GetFloat(ShaderID::FaceDilate);
            if (m->HasProperty(ShaderID::Softness)) s.softness = m->GetFloat(ShaderID::Softness);
        }
        glUniform4f(prog->outlineColor, s.outlineColor.r, s.outlineColor.g, s.outlineColor.b,
                    s.outlineColor.a);
        glUniform1f(prog->outlineWidth, s.outlineWidth);
        glUniform1f(prog->dilate, s.dilate);
        glUniform1f(prog->softness, s.softness);
    }
    switch (shader->blend()) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: a source alpha of
            // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1. Depth is tested but not written, so a
            // transparent surface does not hide what is drawn after it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds colour weighted by the source's alpha and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (b.cullBack) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (b.kind == DrawKind::BlobShadow) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the disc towards the camera in depth, more so at grazing angles, so that it does
        // not flicker against the ground it lies on.
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    const int parts = static_cast<int>(b.partsPerRecord);
    // The part count is a uniform kept by the program across views and frames, so it is sent only
    // when it changes.
    if (records && prog->partsShown != parts) {
        glUniform1i(prog->partsPerRecord, parts);
        prog->partsShown = parts;
    }

    if (b.kind == DrawKind::Dynamic) {
        // The dynamic vertex array never draws records, so BindInstances has nothing to put back
        // in it.
        m_BoundRecords = nullptr;
        if (m_BoundVao != m_DynamicVao) {
            glBindVertexArray(m_DynamicVao);
            m_BoundVao = m_DynamicVao;
        }
        BindInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(b.indexStart) * sizeof(uint32_t)),
                                1);
        return;
    }
    GpuMesh* g = mesh;
    if (m_BoundVao != g->vao) {
        glBindVertexArray(g->vao);
        m_BoundVao = g->vao;
    }
    // Set before either bind call below: both use it to read or mark how this mesh's vertex array
    // is set up.
    m_BoundRecords = &g->records;
    if (records) {
        // The part arrays are gathered on the stack for each batch, since the uniforms take them
        // as separate arrays while the frame keeps them as one list of parts.
        GLint nodes[kMaxParts];
        Vector4 colors[kMaxParts], st[kMaxParts];
        for (int i = 0; i < parts; ++i) {
            const ModelPart& p = frame.parts[b.firstPart + static_cast<uint32_t>(i)];
            nodes[i] = p.node;
            colors[i] = p.color;
            st[i] = p.st;
        }
        glUniform1iv(prog->partNode, parts, nodes);
        glUniform4fv(prog->partColor, parts, &colors[0][0]);
        glUniform4fv(prog->partST, parts, &st[0][0]);
        BindRecords(b.firstInstance, b.partsPerRecord);
    } else {
        BindInstances(b.firstInstance);
    }
    // indexStart counts indices, while GL wants a byte offset: index 36 is byte 144. For records
    // the instance count is records times parts.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(b.indexStart) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
}

// Reads a rectangle of the default framebuffer as four bytes a pixel, with the bottom row first,
// as GL counts from the lower left corner. An empty rectangle gives false and leaves `rgba` alone.
bool GlRenderDevice::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // glGetError also reports an error still pending from earlier calls, so one of those gives
    // false here too.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
