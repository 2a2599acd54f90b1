/*
 * Builds the debug menu by instantiating widget templates under a current parent, m_CurrParent.
 * Each Add method creates its widget through CreateUI, and those with a title then bind it with
 * Init. A Begin method makes its new group the parent for whatever is added next, and
 * EndLayoutGroup steps back up, so groups nest like brackets. Awake has to run before the first
 * Add or Begin, because it sets the starting parent.
 */
#include "src/debug/DebugMenu.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace Debugs {

MR_DEFINE_TYPE(DebugMenu, m_DebugParam, m_BgCanvasGroup, m_TopTransform)

void DebugMenu::Awake() {
    SingletonComponent::Awake();
    m_CurrParent = m_TopTransform;
}

// Looks up the template for the type, instantiates it under the current parent and returns its T.
// The result is null when a step fails, so callers test it before use.
template <class T>
T* DebugMenu::CreateUI(DebugParam::UIType type) {
    if (!m_DebugParam) {
        eng::Log::Error("DebugMenu '{}': no widget templates (m_DebugParam) are set", gameObject()->name());
        return nullptr;
    }
    const DebugParam::UIData* data = m_DebugParam->GetUIData(type);
    if (!data) return nullptr;
    // Both the prefab and its root are needed, since the root is what gets instantiated.
    if (!data->Prefab() || !data->Prefab()->root()) {
        eng::Log::Error("DebugMenu: the template for UIType[{0}] is missing", DebugParam::UITypeName(type));
        return nullptr;
    }
    eng::GameObject* go = eng::Instantiate(data->Prefab()->root(), m_CurrParent.get());
    if (!go) return nullptr;
    T* ui = go->GetComponent<T>();
    // A component on the template's root is preferred; otherwise the children are searched,
    // inactive ones included.
    if (!ui) ui = go->GetComponentInChildren<T>(true);
    if (!ui)
        eng::Log::Error("DebugMenu: the template for UIType[{0}] has no {1}", DebugParam::UITypeName(type),
                        T::StaticType().name());
    return ui;
}

eng::LayoutElement* DebugMenu::AddSpace() {
    return CreateUI<eng::LayoutElement>(DebugParam::UIType::Space);
}

DebugButton* DebugMenu::AddButton(const std::string& title, std::function<void()> onClick) {
    DebugButton* b = CreateUI<DebugButton>(DebugParam::UIType::Button);
    // The action is handed over only when the button exists; the caller gets null otherwise.
    if (b) b->Init(title, std::move(onClick));
    return b;
}

DebugToggle* DebugMenu::AddToggle(const std::string& title, std::function<bool()> getter,
                                  std::function<void(bool)> setter) {
    DebugToggle* t = CreateUI<DebugToggle>(DebugParam::UIType::Toggle);
    if (t) t->Init(title, std::move(getter), std::move(setter));
    return t;
}

DebugIntSlider* DebugMenu::AddIntSlider(const std::string& title, std::function<int()> getter,
                                        std::function<void(int)> setter, int min, int max) {
    DebugIntSlider* s = CreateUI<DebugIntSlider>(DebugParam::UIType::IntSlider);
    if (s) s->Init(title, std::move(getter), std::move(setter), min, max);
    return s;
}

DebugFloatSlider* DebugMenu::AddFloatSlider(const std::string& title, std::function<float()> getter,
                                            std::function<void(float)> setter, float min, float max) {
    DebugFloatSlider* s = CreateUI<DebugFloatSlider>(DebugParam::UIType::FloatSlider);
    if (s) s->Init(title, std::move(getter), std::move(setter), min, max);
    return s;
}

eng::HorizontalLayoutGroup* DebugMenu::BeginHorizontalLayoutGroup() {
    auto* g = CreateUI<eng::HorizontalLayoutGroup>(DebugParam::UIType::HorizontalLayoutGroup);
    // Without a new group the parent stays as it was, so call EndLayoutGroup only after a Begin
    // that returned a group.
    if (g) m_CurrParent = g->transform();
    return g;
}

eng::VerticalLayoutGroup* DebugMenu::BeginVerticalLayoutGroup() {
    auto* g = CreateUI<eng::VerticalLayoutGroup>(DebugParam::UIType::VerticalLayoutGroup);
    if (g) m_CurrParent = g->transform();
    return g;
}

eng::GridLayoutGroup* DebugMenu::BeginGridLayoutGroup() {
    auto* g = CreateUI<eng::GridLayoutGroup>(DebugParam::UIType::GridLayoutGroup);
    if (g) m_CurrParent = g->transform();
    return g;
}

void DebugMenu::EndLayoutGroup() {
    // The top container is the upper limit: going further would place later widgets outside the
    // menu's content.
    if (m_CurrParent.get() == m_TopTransform.get()) {
        eng::Log::Warning("これ以上階層を上がれません.");
        return;
    }
    // A container destroyed meanwhile leaves the top container as the parent.
    m_CurrParent = m_CurrParent ? m_CurrParent->parent() : m_TopTransform.get();
}

bool DebugMenu::ToggleOpen() {
    m_IsOpen = !m_IsOpen;
    // The menu is hidden by transparency and stays active, so raycast blocking has to follow the
    // alpha, or an invisible menu would still catch clicks. The open state flips even without a
    // canvas group.
    if (m_BgCanvasGroup) {
        m_BgCanvasGroup->SetAlpha(m_IsOpen ? 1.0f : 0.0f);
        m_BgCanvasGroup->SetBlocksRaycasts(m_IsOpen);
    }
    return m_IsOpen;
}

}  // namespace Debugs
