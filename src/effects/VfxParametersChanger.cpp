/*
 * Walks a parameter set and writes each entry to the visual effect, after asking whether the
 * effect has a property of that id and kind.
 */
#include "src/effects/VfxParametersChanger.h"

#include "engine/core/Log.h"
#include "engine/render/VisualEffect.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/VfxParametersData.h"

namespace Vfx {

MR_DEFINE_TYPE(VfxParametersChanger, m_Data, m_VisualEffect)

void VfxParametersChanger::Change(const std::shared_ptr<VfxParametersData>& data) {
    // Stored before the check below, so Data() returns the set, or null, even when nothing could
    // be applied.
    m_Data = data;
    eng::VisualEffect* effect = m_VisualEffect.get();
    if (!data || !effect) return;
    // Taken by non-const reference because NameId() stores the looked-up id in the parameter,
    // sparing later calls the lookup.
    for (Parameter& p : data->ParameterList()) {
        switch (p.Type()) {
            case ParameterType::Gradation:
                if (effect->HasGradient(p.NameId()))
                    effect->SetGradient(p.NameId(), p.Gradient());
                else
                    eng::Log::Warning("{}({}) のグラデーションを変更できません。", p.Name(), p.NameId());
                break;
            case ParameterType::Color:
                if (effect->HasVector4(p.NameId())) {
                    const eng::Color& c = p.Color();
                    effect->SetVector4(p.NameId(), eng::Vector4(c.r, c.g, c.b, c.a));
                } else {
                    eng::Log::Warning("{}({}) の色を変更できません。", p.Name(), p.NameId());
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace Vfx
