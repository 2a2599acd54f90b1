/*
 * Converts a Replay to one JSON object and back, and moves that text to and from disk. ToJson
 * flattens screens, frames and pointer events into positional arrays and FromJson reads them by
 * the same positions, so the two must change together. In memory the events of all frames lie in
 * one list; writing nests each frame's slice inside its frame, and reading rebuilds the list with
 * each slice's start and count. Write and Read add the file handling around these two, and
 * failures they detect come back as false with a message in error.
 */
#include "src/boot/Replay.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The file's format name and version; a reader refuses anything else.
constexpr const char* FORMAT = "monster-rush-replay";
// FromJson accepts this number alone, so raising it shuts out the files written before.
constexpr int VERSION = 1;

using Kind = eng::Input::State::Kind;

// These words are part of the file format, and KindFromName compares against them, so changing one
// makes existing files unreadable.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Down:
            return "down";
        case Kind::Move:
            return "move";
        case Kind::Up:
            return "up";
        case Kind::Cancel:
            return "cancel";
    }
    // Reached only by a value that is none of the cases above; such an event is written as a
    // cancel.
    return "cancel";
}

// Searches through KindName, so both directions share one set of words. A new kind must join this
// list as well, or its events could be written but not read back. When nothing matches, kind is
// left as it was.
bool KindFromName(const std::string& name, Kind& kind) {
    for (Kind k : {Kind::Down, Kind::Move, Kind::Up, Kind::Cancel}) {
        if (name == KindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

// A float as JSON keeps its exact value (a double holds every float; the writer prints the shortest text
// that reads back to the same double).
double Exact(float v) {
    return static_cast<double>(v);
}

// A JSON array of the values, element by element (a braced list could be taken for another of the
// library's constructors).
template <class... Values>
nlohmann::ordered_json Array(const Values&... values) {
    // The comma fold below pushes the values from left to right, which keeps the order that
    // FromJson's indexes depend on.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    (array.push_back(nlohmann::ordered_json(values)), ...);
    return array;
}

}  // namespace

std::string Replay::ToJson() const {
    nlohmann::ordered_json j;
    j["format"] = FORMAT;
    j["version"] = VERSION;
    j["seed"] = seed;
    j["scene"] = scene;
    // Null stands for "none", so an empty save text stays distinct from no save. Both keys are
    // written in either case, because FromJson fetches them with at(), which throws on a missing
    // key.
    j["stage"] = stage ? nlohmann::ordered_json(*stage) : nlohmann::ordered_json(nullptr);
    j["save"] = save ? nlohmann::ordered_json(*save) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json screenList = nlohmann::ordered_json::array();
    for (const ScreenChange& s : screens) {
        // Ten elements, read back by index: 0 is the frame, 1 to 4 the size, density and
        // orientation, 5 to 8 the safe area, 9 its flag.
        screenList.push_back(Array(s.frame, s.width, s.height, Exact(s.dpi), static_cast<int>(s.orientation),
                                   Exact(s.safeArea.x), Exact(s.safeArea.y), Exact(s.safeArea.width),
                                   Exact(s.safeArea.height), s.safeAreaSet));
    }
    j["screens"] = std::move(screenList);
    // One array per frame: its time, then one [kind, x, y, touch] per pointer event.
    nlohmann::ordered_json frameList = nlohmann::ordered_json::array();
    for (const Frame& f : frames) {
        // With dt 0.5, firstEvent 10 and eventCount 2, the entry is 0.5 followed by the arrays of
        // events[10] and events[11]; a frame without events is just its time.
        nlohmann::ordered_json entry = Array(Exact(f.dt));
        for (uint32_t i = 0; i < f.eventCount; ++i) {
            const eng::Input::State::Event& e = events[f.firstEvent + i];
            entry.push_back(Array(KindName(e.kind), Exact(e.position.x), Exact(e.position.y), e.touch));
        }
        frameList.push_back(std::move(entry));
    }
    j["frames"] = std::move(frameList);
    return j.dump();
}

// Fills a local Replay and moves it into out at the very end, so a false return leaves out
// unchanged.
bool Replay::FromJson(const std::string& text, Replay& out, std::string& error) {
    // The last argument turns parse exceptions off: bad syntax gives a discarded value, tested
    // next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not JSON";
        return false;
    }
    if (j.value("format", "") != FORMAT) {
        error = std::string("not a replay (no \"format\": \"") + FORMAT + "\")";
        return false;
    }
    // A missing version reads as 0, which is not 1, so the file is refused and the message shows
    // null.
    if (j.value("version", 0) != VERSION) {
        error = "replay version " + j.value("version", nlohmann::json()).dump() + " (this program reads " +
                std::to_string(VERSION) + ")";
        return false;
    }
    Replay r;
    // at() and get() throw on a missing key, a too short array or a value of the wrong type; the
    // catch below turns each of these into one "malformed replay" message.
    try {
        r.seed = j.at("seed").get<uint64_t>();
        r.scene = j.at("scene").get<std::string>();
        if (!j.at("stage").is_null()) r.stage = j.at("stage").get<int>();
        if (!j.at("save").is_null()) r.save = j.at("save").get<std::string>();
        for (const nlohmann::json& s : j.at("screens")) {
            ScreenChange c;
            c.frame = s.at(0).get<int64_t>();
            c.width = s.at(1).get<int>();
            c.height = s.at(2).get<int>();
            c.dpi = s.at(3).get<float>();
            // Stored as the enum's number, so renumbering DeviceOrientation would change what
            // existing files mean.
            c.orientation = static_cast<eng::DeviceOrientation>(s.at(4).get<int>());
            c.safeArea = eng::Rect(s.at(5).get<float>(), s.at(6).get<float>(), s.at(7).get<float>(),
                                   s.at(8).get<float>());
            c.safeAreaSet = s.at(9).get<bool>();
            r.screens.push_back(c);
        }
        const nlohmann::json& frameList = j.at("frames");
        r.frames.reserve(frameList.size());
        for (const nlohmann::json& f : frameList) {
            Frame frame;
            frame.dt = f.at(0).get<float>();
            // Taken before this frame's events are added, so the growth of the list gives the
            // count: with 5 events already read and 2 in this frame, firstEvent is 5 and
            // eventCount is 7 - 5 = 2.
            frame.firstEvent = static_cast<uint32_t>(r.events.size());
            // Element 0 is the frame time, so the events start at 1.
            for (size_t i = 1; i < f.size(); ++i) {
                const nlohmann::json& e = f.at(i);
                eng::Input::State::Event event{};
                if (!KindFromName(e.at(0).get<std::string>(), event.kind)) {
                    // The message counts frames from 1, unlike ScreenChange::frame: with two
                    // frames stored, the failing one is "frame 3".
                    error = "frame " + std::to_string(r.frames.size() + 1) + ": unknown pointer event " + e.at(0).dump();
                    return false;
                }
                event.position = eng::Vector2(e.at(1).get<float>(), e.at(2).get<float>());
                event.touch = e.at(3).get<bool>();
                r.events.push_back(event);
            }
            frame.eventCount = static_cast<uint32_t>(r.events.size()) - frame.firstEvent;
            r.frames.push_back(frame);
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("malformed replay: ") + e.what();
        return false;
    }
    out = std::move(r);
    return true;
}

bool Replay::Write(const std::string& path, std::string& error) const {
    // Kept beside the target, because a rename cannot cross file systems.
    const std::string temporary = path + ".part";
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot write '" + temporary + "'";
            return false;
        }
        file << ToJson() << '\n';
        // Pushes the buffered bytes out now, so that a full disk shows in the stream's state
        // below; an error in the destructor would go unseen.
        file.flush();
        if (!file) {
            error = "cannot write '" + temporary + "' whole";
            std::remove(temporary.c_str());
            return false;
        }
    }
    // Until this succeeds, a file already at path keeps its old contents.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot move '" + temporary + "' to '" + path + "'";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Replay::Read(const std::string& path, Replay& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read '" + path + "'";
        return false;
    }
    std::stringstream text;
    // An empty file leaves text empty, which FromJson then reports as not JSON.
    text << file.rdbuf();
    if (!FromJson(text.str(), out, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}
