/*
 * Takes a single screenshot during a self-playing run and puts a finished play into words.
 * AfterRender counts frames while PlaySession reports a run under way and hands over to Capture,
 * which rules out further attempts. Describe is static and works from the record alone.
 */
#include "src/boot/DemoReport.h"

#include "engine/render/Screenshot.h"

#include <cstdio>

void DemoReport::AfterRender() {
    if (m_Attempted) return;
    if (PlaySession::IsRunUnderWay()) {
        // The 420th counted frame triggers the shot, 7 s into the run at 60 frames a second.
        if (++m_RunFrames >= SHOT_AFTER_RUN_FRAMES) Capture();
    } else if (m_RunFrames > 0) {
        Capture();  // the run ended early: its last frames on the road are still on screen
    }
}

void DemoReport::Capture() {
    // Set whatever the outcome, so a failed write is not tried again on later frames.
    m_Attempted = true;
    m_Written = eng::Screenshot::Capture(m_Path, m_Error);
}

std::string DemoReport::Describe(const PlaySession::PlayRecord& record, float frameTime) {
    std::string monsters;
    const std::string type = PlaySession::MonsterTypeName(record.monsterType);
    if (type == "Egg") monsters = record.units == 1 ? "egg" : "eggs";
    else if (type == "Dragon") monsters = record.units == 1 ? "dragon" : "dragons";
    else if (type == "HermitCrab") monsters = record.units == 1 ? "hermit crab" : "hermit crabs";
    else monsters = "monsters of type " + type;
    char buffer[32];
    // 1834 frames at 1/60 s each give 30.5667, printed as "30.6".
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(record.frames) * frameTime);
    const std::string seconds = buffer;
    std::string text = "Stage " + std::to_string(record.stage) + (record.win ? " cleared: " : " lost: ");
    const std::string group = std::to_string(record.units) + " " + monsters + " (evolution step " +
                              std::to_string(record.step) + ")";
    if (record.win) text += group + " reached the goal after " + seconds + " s on the road.";
    else if (record.units > 0) text += "the group of " + group + " fell short after " + seconds + " s on the road.";
    else text += "the whole group was lost after " + seconds + " s on the road.";
    return text;
}
