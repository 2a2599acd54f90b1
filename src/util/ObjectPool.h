#pragma once
// ObjectPool<T>: reuses instances of one template whose root has component T (player units, fireballs,
// follow-up labels, effects). It only tracks which instances are free; making them visible, hiding them or
// moving them is the caller's job:
//
//   ObjectPool<Fireball> pool(prefab, std::numeric_limits<int>::max(), 0);
//   Fireball* f = pool.GetInstance();           // null when the bound is reached
//   if (f) f->gameObject()->SetActive(true);
//   ...
//   pool.Release(f);  f->gameObject()->SetActive(false);
//
// Free instances are reused lowest creation index first; a new one is made only when all are in use, and
// only then do the pool's lists grow.
// Instances are ordinary scene objects made at the scene root; only ClearInstances destroys them. The
// lists hold weak references: an instance the engine destroyed reads as null, and is dropped from the
// books at the next GetInstance.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>
#include <vector>

template <class T>
class ObjectPool {
public:
    // One instance and whether it is handed out.
    struct Data {
        eng::Ref<T> Element;
        bool IsActive = false;
    };

    // A pool of copies of `prefab`; GetInstance creates at most `maxSize` instances. The lists start
    // with room for `defaultCapacity` entries.
    ObjectPool(T* prefab, int maxSize, int defaultCapacity) : _prefab(prefab), _maxSize(maxSize) {
        const size_t capacity = defaultCapacity > 0 ? static_cast<size_t>(defaultCapacity) : 0;
        _dataList.reserve(capacity);
        _list.reserve(capacity);
        _activeList.reserve(capacity);
        _inactiveList.reserve(capacity);
    }
    ObjectPool(const ObjectPool&) = delete;  // the instances belong to one pool
    ObjectPool& operator=(const ObjectPool&) = delete;
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;

    // A free instance marked in use, else a new one; null when every instance is in use and the bound
    // is reached (or the template is gone).
    T* GetInstance() {
        PruneDestroyed();
        Data* entry = nullptr;
        for (Data& d : _dataList) {
            if (!d.IsActive) {
                entry = &d;
                break;
            }
        }
        if (!entry) {
            if (static_cast<long long>(_dataList.size()) >= _maxSize) return nullptr;
            entry = CreateEntry();
            if (!entry) return nullptr;
        }
        T* element = entry->Element.get();
        EraseFirst(_inactiveList, element);
        _activeList.emplace_back(element);
        entry->IsActive = true;
        return element;
    }

    // Creates one instance in advance, free (the bound is not checked); null when the template is gone.
    T* Preparation() {
        Data* entry = CreateEntry();
        return entry ? entry->Element.get() : nullptr;
    }

    // Marks an instance free again. Giving back a free instance, or one the pool does not own, changes
    // nothing.
    void Release(T* element) {
        if (!element) return;
        for (Data& d : _dataList) {
            if (d.Element.get() == element) {
                if (d.IsActive) {
                    d.IsActive = false;
                    _inactiveList.emplace_back(element);
                }
                break;
            }
        }
        EraseFirst(_activeList, element);
    }

    // Forgets an instance without destroying it (one that is being destroyed while in use).
    void Remove(T* element) {
        if (!element) return;
        auto it = std::find_if(_dataList.begin(), _dataList.end(),
                               [&](const Data& d) { return d.Element.get() == element; });
        if (it != _dataList.end()) _dataList.erase(it);
        EraseFirst(_list, element);
        EraseFirst(_activeList, element);
        EraseFirst(_inactiveList, element);
    }

    // Destroys every instance the engine has not destroyed yet (at the end of the frame) and empties
    // the pool.
    void ClearInstances() {
        _list.clear();
        _activeList.clear();
        _inactiveList.clear();
        for (Data& d : _dataList)
            if (T* element = d.Element.get()) eng::Object::Destroy(element->gameObject());
        _dataList.clear();
    }

    // The same as ClearInstances.
    void Dispose() { ClearInstances(); }

    // The template.
    T* Prefab() const { return _prefab.get(); }
    // Every instance, in creation order.
    const std::vector<eng::Ref<T>>& List() const { return _list; }
    // The instances handed out, in the order they were taken.
    const std::vector<eng::Ref<T>>& ActiveList() const { return _activeList; }
    // The instances given back, in the order they were given back.
    const std::vector<eng::Ref<T>>& InactiveList() const { return _inactiveList; }
    // One entry per instance, in creation order.
    const std::vector<Data>& DataList() const { return _dataList; }

private:
    Data* CreateEntry() {
        T* prefab = _prefab.get();
        if (!prefab) return nullptr;
        eng::Transform* pose = prefab->transform();
        eng::GameObject* copy = eng::Instantiate(prefab->gameObject(), pose->position(), pose->rotation());
        T* element = copy ? copy->GetComponent<T>() : nullptr;
        if (!element) return nullptr;
        _dataList.push_back(Data{element, false});
        _list.emplace_back(element);
        // The in-use and free lists get room for every instance now, while making one allocates anyway,
        // so handing instances out and taking them back never has to grow them later.
        _activeList.reserve(_dataList.capacity());
        _inactiveList.reserve(_dataList.capacity());
        return &_dataList.back();
    }

    // Drops the entries of instances the engine has destroyed (with their scene, or a parent), so a
    // destroyed instance is never handed out again.
    void PruneDestroyed() {
        auto dead = [](const eng::Ref<T>& r) { return !r; };
        if (std::none_of(_list.begin(), _list.end(), dead)) return;
        std::erase_if(_dataList, [](const Data& d) { return !d.Element; });
        std::erase_if(_list, dead);
        std::erase_if(_activeList, dead);
        std::erase_if(_inactiveList, dead);
    }

    static void EraseFirst(std::vector<eng::Ref<T>>& list, T* element) {
        auto it =
            std::find_if(list.begin(), list.end(), [&](const eng::Ref<T>& r) { return r.get() == element; });
        if (it != list.end()) list.erase(it);
    }

    eng::Ref<T> _prefab;
    int _maxSize = 0;
    std::vector<Data> _dataList;
    std::vector<eng::Ref<T>> _list;
    std::vector<eng::Ref<T>> _activeList;
    std::vector<eng::Ref<T>> _inactiveList;
};
