#pragma once
// eng::UISystem: the engine module behind canvases. Each frame it
//   - sizes the root canvases for the screen and runs the layout of every canvas (before Update and
//     again before drawing),
//   - routes the pointer (mouse, or the first finger) to canvas controls: a press goes to the top-most
//     graphic that is a raycast target under an allowing canvas group, then up to the first object
//     that handles it; drags, clicks, enter and exit follow the usual engine's rules,
//   - feeds typed text to the focused input field,
//   - draws every canvas after the 3D scene.
//
// The game's own pointer reading (drag steering) asks whether the UI took the pointer:
//   if (eng::UISystem::IsPointerCaptured()) return;   // a press that began on a control is held
//   if (eng::UISystem::PressConsumedThisFrame()) ...   // this frame's press hit the UI
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/PointerEventData.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Camera;
class Canvas;
class Engine;
class GameObject;
class Graphic;
class InputField;
class Selectable;
class Texture;
class Transform;

class UISystem : public Subsystem {
public:
    // Keys that input fields react to.
    enum class Key { Backspace, Return, Escape };

    explicit UISystem(Engine& engine);
    ~UISystem() override;
    // The UI system of the running engine, or null.
    static UISystem* Current();

    void PreUpdate() override;
    void Render() override;
    void OnSceneUnloading() override;

    // ---- What the game's pointer input asks ----
    // The pointer is over a raycast target of a canvas now.
    static bool IsPointerOverUI();
    // This frame's press landed on the UI (and so belongs to it).
    static bool PressConsumedThisFrame();
    // A press that began on the UI is still held (its drag belongs to the UI).
    static bool IsPointerCaptured();

    // ---- Keyboard (platform backends and tests) ----
    static void InjectTextInput(std::string_view utf8);
    static void InjectKey(Key key);

    // ---- Queries ----
    // The top-most raycast target at a screen point (after the current layout), or null; `canvasOut`
    // receives its root canvas.
    GameObject* Raycast(const Vector2& screenPoint, Canvas** canvasOut = nullptr);
    // Sizes the root canvases and lays out every canvas now.
    void UpdateLayout();
    // The pointer state the controls see.
    const PointerEventData& pointer() const { return m_Pointer; }
    InputField* focusedInputField() const { return m_Focused.get(); }
    void SetFocusedInputField(InputField* field);
    // Draw submissions of the last frame (batches handed to the renderer) and graphics drawn.
    int lastBatchCount() const { return m_LastBatches; }
    int lastGraphicCount() const { return m_LastGraphics; }

    // ---- Registries (components call these) ----
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    void RegisterSelectable(Selectable* s);
    void UnregisterSelectable(Selectable* s);

    // Pixels a press must move before it becomes a drag.
    float dragThreshold = 10.0f;

private:
    struct Entry {
        Graphic* graphic;
        Canvas* canvas;  // the root canvas
        float alpha;
        bool blocks;
        bool clipped;
        Rect clip;  // in the root canvas's local space
    };
    struct Batch {
        const Texture* texture = nullptr;
        bool text = false;
        TextStyle style;
    };

    void SortCanvases();
    void Collect();
    void CollectTree(Transform* t, Canvas* root, float alpha, bool blocks, bool clipped, const Rect& clip);
    const Entry* RaycastEntries(const Vector2& p);
    void ProcessPointer();
    void ProcessHover(GameObject* hovered);
    void ProcessKeyboard();
    void Draw();
    void DrawEntry(const Entry& e);
    void Flush();

    Engine& m_Engine;
    std::vector<Canvas*> m_Canvases;
    std::vector<Canvas*> m_Roots;
    std::vector<Selectable*> m_Selectables;
    std::vector<Ref<Selectable>> m_SelectableSnapshot;
    std::vector<Entry> m_Entries;

    PointerEventData m_Pointer;
    std::vector<Ref<GameObject>> m_HoverChain;
    std::vector<Ref<GameObject>> m_NewChain;
    bool m_PressConsumed = false;
    bool m_Captured = false;
    bool m_OverUI = false;
    Ref<InputField> m_Focused;
    std::string m_TextQueue;
    std::vector<Key> m_KeyQueue;

    // Draw batching.
    Batch m_Batch;
    bool m_BatchOpen = false;
    std::vector<DynamicVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<DynamicVertex> m_Clip[2];
    int m_LastBatches = 0, m_LastGraphics = 0, m_Batches = 0, m_Graphics = 0;
};

}  // namespace eng
