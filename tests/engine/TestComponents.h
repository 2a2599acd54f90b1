#pragma once
// Components used by the engine tests: they record the steps they receive into a shared journal.
#include "engine/core/Component.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// Journal of "<object>.<step>" lines, shared by all probes of a test.
std::vector<std::string>& Journal();

class Probe : public eng::Component {
    MR_TYPE(Probe, eng::Component)
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (logUpdates) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* step) { Journal().push_back(gameObject()->name() + "." + step); }

    int updates = 0;
    bool logUpdates = false;
    // Serialised fields for the file tests.
    int m_Count = 0;
    float m_Speed = 1.0f;
    std::string m_Label;
    eng::Ref<eng::GameObject> m_Target;
    eng::Ref<Probe> m_Other;
    std::vector<eng::Ref<eng::Transform>> m_Points;
};

// Only Start and LateUpdate: shows that steps a component does not override are not called.
class LateProbe : public eng::Component {
    MR_TYPE(LateProbe, eng::Component)
    void LateUpdate() override { ++lateUpdates; }
    int lateUpdates = 0;
};

class TestSettings : public eng::ScriptableObject {
    MR_TYPE(TestSettings, eng::ScriptableObject)
    float m_Speed = 2.0f;
    int m_Lanes = 3;
    std::shared_ptr<eng::Prefab> m_Unit;
};

}  // namespace test
