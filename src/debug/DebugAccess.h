#pragma once
// DebugAccess: whether this run shows the developer's debug menu. Players never see it; a developer turns
// it on with --debug (on the web page: ?debug), and a debug build always has it. The program decides once
// at start; the debug options read it when the stage scene loads.
namespace Debugs {

class DebugAccess {
public:
    // Whether the debug menu is shown (false unless the program turned it on).
    static bool IsEnabled() { return s_Enabled; }
    // Turns the debug menu on or off for the scenes loaded from now on.
    static void SetEnabled(bool isEnabled) { s_Enabled = isEnabled; }
    // The menu is shown when asked for on the command line or when the program is a debug build.
    static bool Decide(bool debugOption, bool isDebugBuild) { return debugOption || isDebugBuild; }
    // Whether this program was built without optimisation's NDEBUG (the debug preset).
    static constexpr bool IsDebugBuild() {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }

private:
    static inline bool s_Enabled = false;
};

}  // namespace Debugs
