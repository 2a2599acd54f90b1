#pragma once
// Singleton<T>: a plain class with one program-wide instance, built lazily with T() on the first Instance()
// call and kept until exit. Components use SingletonComponent instead.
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
