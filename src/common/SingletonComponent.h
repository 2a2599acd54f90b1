#pragma once
// The base of every manager component that exists once. The first instance registers itself; a later
// duplicate logs "dest <object name>" and destroys its scene object; Instance finds the live instance on
// demand (searching the loaded scenes when the slot is empty or its object was destroyed). With
// m_IsDontDestory the manager's object survives scene loads.
//
//   class GameManager : public SingletonComponent<GameManager> {
//       MR_TYPE(GameManager, SingletonComponent<GameManager>)
//       void Awake() override { SingletonComponent::Awake(); ... }   // base step first
//   };
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

template <class T>
class SingletonComponent : public eng::Component {
    MR_TEMPLATE_TYPE(SingletonComponent, eng::Component, m_IsDontDestory)

    // The registered T, or null when none exists in the loaded scenes (it is never created here).
    static T* Instance() {
        if (T* live = instance.get()) return live;
        instance = eng::FindObjectOfType<T>();
        return instance.get();
    }

    // The on-creation step: register or destroy this duplicate, then keep alive across loads if asked.
    void Awake() override {
        CheckInstance();
        DontDestroyCheck();
    }

protected:
    bool CheckInstance() {
        T* self = dynamic_cast<T*>(static_cast<eng::Component*>(this));
        if (!instance) {
            instance = self;
            return true;
        }
        if (Instance() == self) return true;
        eng::Log::Info("dest {}", gameObject()->name());
        eng::Object::Destroy(gameObject());
        return false;
    }

    bool m_IsDontDestory = false;

private:
    void DontDestroyCheck() {
        if (m_IsDontDestory) eng::Object::DontDestroyOnLoad(gameObject());
    }

    static inline eng::Ref<T> instance;
};
