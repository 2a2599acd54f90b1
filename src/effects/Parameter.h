#pragma once
// Vfx::Parameter: one editor-set value for an effect's exposed property: a colour or a colour gradient,
// found on the effect by the property's id.
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

#include <optional>
#include <string>

namespace Vfx {

// What a parameter carries.
enum class ParameterType { Color = 0, Gradation = 1 };

class Parameter {
    MR_RECORD(Parameter)

    Parameter() = default;
    Parameter(std::string name, ParameterType type, const eng::Color& color,
              const eng::Gradient& gradation = {})
        : m_Name(std::move(name)), m_Type(type), m_Color(color), m_Gradation(gradation) {}

    // The effect's exposed property name.
    const std::string& Name() const { return m_Name; }
    // The property id of the name, looked up on first use and kept.
    int NameId();
    ParameterType Type() const { return m_Type; }
    const eng::Color& Color() const { return m_Color; }
    const eng::Gradient& Gradient() const { return m_Gradation; }

private:
    std::string m_Name;
    std::optional<int> m_NameId;  // not saved: filled on first use
    ParameterType m_Type = ParameterType::Color;
    eng::Color m_Color = eng::Color::White();
    eng::Gradient m_Gradation;
};

}  // namespace Vfx
