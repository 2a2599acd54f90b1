/*
 * Provides two timed waits, one on game time and one on the real-time clock.
 */
#include "src/util/BehaviourExtension.h"

eng::Coroutine BehaviourExtension::WaitScaledSeconds(const eng::Component* /*behaviour*/, float second) {
    co_await eng::WaitForSeconds{second};
}

eng::Coroutine BehaviourExtension::WaitRealSeconds(const eng::Component* /*behaviour*/, float second) {
    // The deadline is fixed once; zero or negative seconds meet it at the first check.
    const float end = eng::Time::realtimeSinceStartup() + second;
    co_await eng::WaitUntil{[end] { return eng::Time::realtimeSinceStartup() >= end; }};
}
