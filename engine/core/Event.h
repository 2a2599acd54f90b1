#pragma once
// Multicast callbacks: the game's "...Event" notifications.
//
//   eng::Event<void(int)> OnChanged;
//   OnChanged.Add(this, &Gauge::OnValue);      // undone by Remove(this, &Gauge::OnValue)
//   auto token = OnChanged.Add([](int v) {});  // undone by Remove(token)
//   OnChanged.Invoke(3);
//
// Handlers added while the event is being raised first run at the next raise; handlers removed while
// it is raised are not called any more, also in the running raise. Raising from a handler is allowed.
// A member handler of an engine object (anything derived from eng::Object) holds that object weakly:
// once the object is destroyed its handler is skipped and dropped, so a forgotten Remove is harmless.
#include "engine/core/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

template <class Sig>
class Event;

template <class... Args>
class Event<void(Args...)> {
public:
    using Token = uint64_t;

    Event() = default;
    Event(const Event&) = delete;  // handlers refer to their owner; copying an event is a mistake
    Event& operator=(const Event&) = delete;

    // Adds a free function or lambda; returns the token that removes it.
    template <class F>
    Token Add(F&& fn) {
        Entry e;
        e.token = ++m_NextToken;
        e.fn = std::function<void(Args...)>(std::forward<F>(fn));
        Push(std::move(e));
        return m_NextToken;
    }

    // Adds a member function of an object. The same object and function remove it again; an engine
    // object's handler also goes by itself when the object is destroyed.
    template <class C, class M>
    Token Add(C* obj, M C::*method) {
        Entry e;
        e.token = ++m_NextToken;
        e.owner = obj;
        if constexpr (std::is_base_of_v<Object, C>) e.life = obj;
        e.key = MethodKey(method);
        e.fn = [obj, method](Args... a) { (obj->*method)(a...); };
        Push(std::move(e));
        return m_NextToken;
    }

    // Removes one subscription of this object and member function (the latest added), if any.
    template <class C, class M>
    bool Remove(C* obj, M C::*method) {
        Key k = MethodKey(method);
        for (size_t i = m_Added.size(); i-- > 0;) {
            if (m_Added[i].owner == obj && m_Added[i].key == k && !m_Added[i].OwnerGone()) {
                m_Added.erase(m_Added.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        for (size_t i = m_Entries.size(); i-- > 0;) {
            Entry& e = m_Entries[i];
            if (e.alive && e.owner == obj && e.key == k && !e.OwnerGone()) {
                Kill(i);
                return true;
            }
        }
        return false;
    }

    bool Remove(Token token) {
        for (size_t i = 0; i < m_Added.size(); ++i) {
            if (m_Added[i].token == token) {
                m_Added.erase(m_Added.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            if (m_Entries[i].alive && m_Entries[i].token == token) {
                Kill(i);
                return true;
            }
        }
        return false;
    }

    // Removes every subscription whose owner is obj.
    void RemoveAll(const void* obj) {
        std::erase_if(m_Added, [obj](const Entry& e) { return e.owner == obj; });
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (m_Entries[i].alive && m_Entries[i].owner == obj) Kill(i);
    }

    void Clear() {
        m_Added.clear();
        for (size_t i = 0; i < m_Entries.size(); ++i)
            Kill(i);
    }

    void Invoke(Args... args) {
        ++m_Raising;
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            // Removed entries keep their callable until the outermost raise ends, so a handler may
            // remove itself safely. A destroyed owner's entry is only marked here (no allocation).
            Entry& e = m_Entries[i];
            if (!e.alive) continue;
            if (e.OwnerGone()) {
                Kill(i);
                continue;
            }
            e.fn(args...);
        }
        if (--m_Raising == 0) {
            if (m_Dead > 0) Compact();
            for (Entry& e : m_Added)
                m_Entries.push_back(std::move(e));
            m_Added.clear();
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    bool empty() const { return Count() == 0; }
    size_t Count() const { return m_Entries.size() - m_Dead + m_Added.size(); }

private:
    struct Key {
        const std::type_info* type = nullptr;
        unsigned char bytes[16] = {};
        bool operator==(const Key& o) const {
            return type == o.type && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
        }
    };
    template <class P>
    static Key MethodKey(P p) {
        static_assert(sizeof(P) <= 16, "member function pointer too large");
        Key k;
        k.type = &typeid(P);
        std::memcpy(k.bytes, &p, sizeof(P));
        return k;
    }
    struct Entry {
        Token token = 0;
        const void* owner = nullptr;
        Key key;
        std::function<void(Args...)> fn;
        Ref<const Object> life;  // set for engine objects: empty again once the owner is destroyed
        bool alive = true;
        // The owner was an engine object that has been destroyed since (an address reused by a new
        // object must not match it).
        bool OwnerGone() const { return life.WasAssigned() && !life; }
    };

    void Push(Entry&& e) {
        if (m_Raising > 0)
            m_Added.push_back(std::move(e));  // the running raise must not see the list grow
        else
            m_Entries.push_back(std::move(e));
    }
    void Kill(size_t i) {
        if (!m_Entries[i].alive) return;
        m_Entries[i].alive = false;
        ++m_Dead;
        if (m_Raising == 0) Compact();
    }
    void Compact() {
        size_t w = 0;
        for (size_t r = 0; r < m_Entries.size(); ++r)
            if (m_Entries[r].alive) {
                if (w != r) m_Entries[w] = std::move(m_Entries[r]);
                ++w;
            }
        m_Entries.resize(w);
        m_Dead = 0;
    }

    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Added;  // added while raising; joins m_Entries when the raise ends
    Token m_NextToken = 0;
    int m_Raising = 0;
    size_t m_Dead = 0;
};

}  // namespace eng
