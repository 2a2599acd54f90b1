#pragma once
// The base of a plain (non-component) object that exists once: Instance is created at first use by
// T's parameterless constructor and never replaced.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
};
