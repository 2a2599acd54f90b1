#pragma once
// eng::ContactListeners: the components of one object that take trigger or collision messages, in
// component order, remembered until the object's component list changes (internal to engine/physics).
// Contact dispatch walks these instead of every component of both objects of every touching pair.
#include "engine/core/Component.h"

#include <cstdint>

namespace eng {

struct ContactListeners {
    struct Entry {
        Component* component = nullptr;
        uint32_t callbacks = 0;  // the component's Component::Callback bits
        uint32_t index = 0;      // its place in the object's component list
    };
    // Objects with more listeners than this are walked in full each time.
    static constexpr int kMaxEntries = 6;

    // Brings the list up to date for `go` (a no-op while its components are unchanged).
    void Refresh(const GameObject* go);

    const GameObject* object = nullptr;  // the object the list was taken from
    uint64_t stamp = 0;                  // its GameObject::componentStamp() then
    bool complete = false;               // false: too many listeners, walk the object's list instead
    int count = 0;
    Entry entries[kMaxEntries];
};

inline void ContactListeners::Refresh(const GameObject* go) {
    if (go == object && go->componentStamp() == stamp) return;
    object = go;
    stamp = go->componentStamp();
    count = 0;
    complete = true;
    const std::vector<Component*>& list = go->components();
    for (size_t i = 0; i < list.size(); ++i) {
        const uint32_t cb = list[i]->callbacks() & (Component::kTriggerMessages | Component::kCollisionMessages);
        if (!cb) continue;
        if (count == kMaxEntries) {
            complete = false;
            return;
        }
        entries[count++] = {list[i], cb, static_cast<uint32_t>(i)};
    }
}

}  // namespace eng
