# What Monster Rush is compiled from, for the desktop build (CMakeLists.txt) and the web build
# (web/CMakeLists.txt) alike, so that a new source file or a new precompiled header is named once.
# Set MR_ROOT to the repository folder before including this file.

# The engine: every .cpp under engine/ (engine/platform/web included: what needs a browser there is
# compiled for the web only).
file(GLOB_RECURSE MR_ENGINE_SOURCES CONFIGURE_DEPENDS ${MR_ROOT}/engine/*.cpp)
# The desktop backends (SDL2 window, SDL_mixer sound), which the web build leaves out.
set(MR_DESKTOP_BACKEND_SOURCES
  ${MR_ROOT}/engine/platform/SdlWindow.cpp
  ${MR_ROOT}/engine/audio/MixerAudioBackend.cpp)

# The game: every .cpp under src/ but the program's entry point.
file(GLOB_RECURSE MR_GAME_SOURCES CONFIGURE_DEPENDS ${MR_ROOT}/src/*.cpp)
list(FILTER MR_GAME_SOURCES EXCLUDE REGEX ".*/src/main\\.cpp$")
set(MR_MAIN_SOURCE ${MR_ROOT}/src/main.cpp)

# The headers almost every unit includes.
set(MR_PRECOMPILED_HEADERS
  <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <string> <vector> <functional> <memory>)
