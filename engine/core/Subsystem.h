#pragma once
// A module of the engine (physics, rendering, audio, animation, cameras) that joins the frame loop at
// fixed points. Modules register a factory once; every Engine creates one instance of each.
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Engine;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After the components' FixedUpdate, once per fixed step (physics steps and reports contacts here).
    virtual void FixedStep() {}
    // Before Start/Update each frame (input has been applied).
    virtual void PreUpdate() {}
    // After coroutines: animators advance here.
    virtual void AnimationStep() {}
    // After every LateUpdate (camera rig, followers).
    virtual void PostLateUpdate() {}
    // After deferred destroys: draw the frame.
    virtual void Render() {}
    // Last in the frame.
    virtual void AudioStep() {}
    // When the active scene is about to be replaced.
    virtual void OnSceneUnloading() {}
};

struct SubsystemFactory {
    int order;  // lower runs first within each step
    std::function<std::unique_ptr<Subsystem>(Engine&)> create;
};

// Registers a module at static initialisation: MR_REGISTER_SUBSYSTEM(PhysicsWorld, 100)
std::vector<SubsystemFactory>& SubsystemFactories();
struct SubsystemRegistrar {
    SubsystemRegistrar(int order, std::function<std::unique_ptr<Subsystem>(Engine&)> create) {
        SubsystemFactories().push_back({order, std::move(create)});
    }
};

}  // namespace eng

#define MR_REGISTER_SUBSYSTEM(Type, Order)                              \
    static const ::eng::SubsystemRegistrar s_SubsystemRegistrar_##Type( \
        Order,                                                          \
        [](::eng::Engine& e) -> std::unique_ptr<::eng::Subsystem> { return std::make_unique<Type>(e); });
