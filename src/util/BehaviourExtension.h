#pragma once
// BehaviourExtension: conveniences for script components: the enabled flag, a delayed call of one of
// the component's own methods, timed waits and a typed asynchronous load for frame-stepped routines.
//
//   BehaviourExtension::Invoke(this, &UIWin::ShowButtons, 0.5f);
//   StartCoroutine(BehaviourExtension::LoadAsync<eng::TextAsset>(this, "DataTable/StageDataTable",
//                                                                [this](auto text) { ... }));
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class BehaviourExtension {
public:
    // Switches the component on or off.
    static void SetEnabled(eng::Component* behaviour, bool value) {
        if (behaviour) behaviour->SetEnabled(value);
    }
    // Whether the component is switched on (false for a null component).
    static bool IsEnabled(const eng::Component* behaviour) { return behaviour && behaviour->enabled(); }

    // Calls the component's parameterless member `method` after `delay` seconds of game time (at the
    // earliest at the next frame). The call is a routine owned by the component: it is dropped when the
    // component is destroyed or its object deactivated before then, or through StopCoroutine with the
    // returned handle.
    template <class C>
    static eng::CoroutineHandle Invoke(C* behaviour, void (C::*method)(), float delay) {
        static_assert(std::is_base_of_v<eng::Component, C>, "Invoke needs a component");
        if (!behaviour || !method) return {};
        return behaviour->StartCoroutine(InvokeRoutine(behaviour, method, delay));
    }

    // A routine that waits once for `second` seconds of scaled game time and finishes.
    static eng::Coroutine WaitScaledSeconds(const eng::Component* behaviour, float second);
    // A routine that waits once for `second` seconds of real time (unaffected by the time scale).
    static eng::Coroutine WaitRealSeconds(const eng::Component* behaviour, float second);

    // A coroutine that starts an asynchronous load of `filePath`, polls it each frame (starting immediately),
    // and calls `completed` exactly once with the result cast to T, or null if loading failed or the asset is
    // some other type.
    template <class T>
    static eng::Coroutine LoadAsync(const eng::Component* behaviour, std::string filePath,
                                    std::function<void(std::shared_ptr<T>)> completed) {
        (void)behaviour;
        std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync<T>(filePath);
        while (!request->isDone())
            co_await eng::NextFrame{};
        if (completed) completed(std::dynamic_pointer_cast<T>(request->asset()));
    }

private:
    template <class C>
    static eng::Coroutine InvokeRoutine(C* behaviour, void (C::*method)(), float delay) {
        co_await eng::WaitForSeconds{delay};
        (behaviour->*method)();
    }
};
