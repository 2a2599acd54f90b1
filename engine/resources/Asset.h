#pragma once
// Assets: things loaded from the resource store by path (text, templates, settings, textures, clips).
// Shared through std::shared_ptr; the store caches them by path.
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Asset : public Object {
    MR_TYPE(Asset, Object)
    // The store path it was loaded from ("DataTable/StageDataTable"), empty for assets made in code.
    const std::string& path() const { return m_Path; }
    void SetPath(std::string p) { m_Path = std::move(p); }

private:
    std::string m_Path;
};

// A text file of the store (any extension the store knows for text: .json, .txt).
class TextAsset : public Asset {
    MR_TYPE(TextAsset, Asset)
    TextAsset() = default;
    explicit TextAsset(std::string text) : m_Text(std::move(text)) {}
    const std::string& text() const { return m_Text; }

private:
    std::string m_Text;
};

// A template (prefab): an object tree kept out of every scene, copied by Instantiate.
class Prefab : public Asset {
    MR_TYPE(Prefab, Asset)
    Prefab() = default;
    ~Prefab() override;
    GameObject* root() const { return m_Root.get(); }
    void SetRoot(GameObject* root);

private:
    Ref<GameObject> m_Root;
};

// A settings asset: a record of tuning values and templates, loaded from a JSON file whose "type" names
// the settings class.
class ScriptableObject : public Asset {
    MR_TYPE(ScriptableObject, Asset)
};

}  // namespace eng
