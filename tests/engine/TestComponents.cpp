/*
 * Holds the journal the probes append to and names the component and settings fields that scene
 * files can fill.
 */
#include "tests/engine/TestComponents.h"

#include "engine/serialize/Reflect.h"

namespace test {

// Built on the first call and kept until the process ends; nothing here empties it between tests.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

MR_DEFINE_TYPE(Probe, m_Count, m_Speed, m_Label, m_Target, m_Other, m_Points)
MR_DEFINE_TYPE(LateProbe)
MR_DEFINE_TYPE(TestSettings, m_Speed, m_Lanes, m_Unit)

}  // namespace test
