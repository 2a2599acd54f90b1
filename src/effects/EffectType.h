#pragma once
// EffectType: the game's one-shot particle effects, played through the EffectManager.
namespace Effect {

enum class EffectType : int {
    MonsterEvolution = 0,  // the monsters evolve (type, attribute or a gained step)
    MonsterIncrease = 1,   // monsters join the group
};

}  // namespace Effect
