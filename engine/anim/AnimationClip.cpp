/*
 * Builds animation clips from JSON text and edits their curves, which are stored in tracks: one
 * track per path, with a bit mask telling which channels are keyed. A loader registered for
 * ".json" passes the file to FromJson, which checks each entry and adds it through SetCurve.
 * Problems gather in one ReadContext, whose Push and Pop calls must balance so that each message
 * names the right place in the document. Reading goes on after a bad field, so one load can report
 * several mistakes, but a single error means no clip is returned.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/resources/AssetFile.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"

#include <algorithm>

namespace eng {

MR_DEFINE_TYPE(AnimationClip)

namespace {

// Indexed by Channel value: ParseChannel turns a position in this table into a Channel, so the
// order must match the enum.
constexpr const char* kChannelNames[AnimationClip::kChannelCount] = {
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localRotation.x", "localRotation.y", "localRotation.z",    "localRotation.w",
    "localScale.x",       "localScale.y",    "localScale.z"};

// Reports every key of `j` that is not one of `known`.
void CheckKeys(const Json& j, std::initializer_list<const char*> known, const char* what, ReadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            found = found || it.key() == k;
        if (!found) {
            // The key is pushed so that the error's location names the unknown field itself, not
            // just the object holding it.
            ctx.Push(it.key());
            ctx.Error(std::string("unknown field of ") + what);
            ctx.Pop();
        }
    }
}

std::shared_ptr<Asset> LoadClip(const std::string&, const std::string& file, const TypeInfo&,
                                std::string& error) {
    return AssetFile::BuildFromText(file, error, AnimationClip::FromJson);
}

// The bool exists so that its initialiser runs the registration during static initialisation, with
// no explicit call.
const bool s_ClipLoader = [] {
    ResourceStore::RegisterLoader(AnimationClip::StaticType(), {".json"}, LoadClip);
    return true;
}();

}  // namespace

// Linear search by exact path, -1 when there is none. An empty path is matched like any other,
// which FromJson relies on when "path" is left out.
int AnimationClip::FindTrack(std::string_view path) const {
    for (size_t i = 0; i < m_Tracks.size(); ++i)
        if (m_Tracks[i].path == path) return static_cast<int>(i);
    return -1;
}

// Adds the track on first use of a path and replaces a curve already on that channel. An
// out-of-range channel is ignored before any track is created.
void AnimationClip::SetCurve(std::string_view path, Channel channel, AnimationCurve curve) {
    if (channel >= kChannelCount) return;
    int index = FindTrack(path);
    if (index < 0) {
        m_Tracks.emplace_back();
        m_Tracks.back().path = std::string(path);
        index = static_cast<int>(m_Tracks.size()) - 1;
    }
    Track& t = m_Tracks[static_cast<size_t>(index)];
    const uint16_t bit = static_cast<uint16_t>(1u << channel);
    // A track holds Euler angles or a quaternion, never both, so keying one form drops the other.
    // Position and scale channels leave this mask at 0 and clear nothing.
    uint16_t other = 0;
    if (bit & kEulerChannels) other = kQuaternionChannels;
    if (bit & kQuaternionChannels) other = kEulerChannels;
    for (int c = 0; c < kChannelCount; ++c)
        if ((other >> c) & 1u) t.curves[static_cast<size_t>(c)] = AnimationCurve();
    // Example: with the three Euler channels keyed (bits 3 to 5, mask 56), setting localRotation.x
    // (bit 6) gives (56 & ~56) | 64 = 64.
    t.channels = static_cast<uint16_t>((t.channels & ~other) | bit);
    t.curves[channel] = std::move(curve);
}

// Starts from 0, so a clip with no keyed channel gives 0, which FromJson then rejects unless the
// file sets a length.
float AnimationClip::LastKeyTime() const {
    float last = 0.0f;
    for (const Track& t : m_Tracks)
        for (int c = 0; c < kChannelCount; ++c)
            if (t.Has(static_cast<Channel>(c)))
                last = std::max(last, t.curves[static_cast<size_t>(c)].LastKeyTime());
    return last;
}

const char* AnimationClip::ChannelName(Channel c) {
    return c < kChannelCount ? kChannelNames[c] : "";
}

// On failure `out` is left untouched; FromJson depends on this to recognise an unknown property.
bool AnimationClip::ParseChannel(std::string_view name, Channel& out) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (name == kChannelNames[c]) {
            out = static_cast<Channel>(c);
            return true;
        }
    }
    return false;
}

// Messages are appended to `errors`, after whatever it already holds, and the result is null if
// anything failed.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& file,
                                                       std::vector<std::string>& errors) {
    Json doc;
    if (!SceneFile::Parse(text, file, doc, errors)) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    ctx.strictKeys = true;
    if (!doc.is_object()) {
        ctx.Error("an animation clip is an object with \"curves\"");
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    // An unknown key is an error, so a misspelt "lenght" fails the load instead of being dropped
    // silently.
    CheckKeys(doc, {"length", "loop", "curves"}, "an animation clip", ctx);
    auto clip = std::make_shared<AnimationClip>();

    if (auto it = doc.find("curves"); it != doc.end()) {
        ctx.Push("curves");
        if (!it->is_array()) {
            ctx.Error(std::string("expected an array of curves, got ") + JsonTypeName(*it));
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& e = (*it)[i];
                ctx.Push(std::to_string(i));
                if (!e.is_object()) {
                    ctx.Error(std::string("expected a curve (an object), got ") + JsonTypeName(e));
                    // Balances the Push of the index, since `continue` skips the Pop at the end of
                    // the loop body.
                    ctx.Pop();
                    continue;
                }
                CheckKeys(e, {"path", "property", "keys"}, "a clip curve", ctx);
                std::string path;
                if (auto p = e.find("path"); p != e.end()) {
                    ctx.Push("path");
                    FieldTraits<std::string>::Read(*p, path, ctx);
                    ctx.Pop();
                }
                // kChannelCount stands for "no valid property". The keys are still read in that
                // case, so their errors are reported too, but the curve is not added.
                Channel channel = kChannelCount;
                auto prop = e.find("property");
                ctx.Push("property");
                if (prop == e.end() || !prop->is_string()) {
                    ctx.Error("a clip curve needs a \"property\" string");
                } else if (!ParseChannel(prop->get<std::string>(), channel)) {
                    std::string known;
                    for (const char* n : kChannelNames)
                        known += (known.empty() ? "" : ", ") + std::string(n);
                    ctx.Error("unknown property \"" + prop->get<std::string>() + "\" (expected one of " +
                              known + ")");
                }
                ctx.Pop();
                AnimationCurve curve;
                auto keys = e.find("keys");
                ctx.Push("keys");
                if (keys == e.end())
                    ctx.Error("a clip curve needs \"keys\"");
                else
                    FieldTraits<AnimationCurve>::Read(*keys, curve, ctx);
                ctx.Pop();
                if (channel != kChannelCount) {
                    // Checked before SetCurve, which would quietly overwrite a repeated channel or
                    // clear the other rotation form. In a file, localRotation.x followed by
                    // localEulerAngles.y on the same path is an error.
                    int t = clip->FindTrack(path);
                    const uint16_t bit = static_cast<uint16_t>(1u << channel);
                    const uint16_t have = t >= 0 ? clip->m_Tracks[static_cast<size_t>(t)].channels : 0;
                    if (have & bit) {
                        ctx.Error("\"" + path + "\" " + kChannelNames[channel] + " is keyed twice");
                    } else if (((bit & kEulerChannels) && (have & kQuaternionChannels)) ||
                               ((bit & kQuaternionChannels) && (have & kEulerChannels))) {
                        ctx.Error("the rotation of \"" + path +
                                  "\" is keyed by Euler angles or by a quaternion, not both");
                    } else {
                        clip->SetCurve(path, channel, std::move(curve));
                    }
                }
                ctx.Pop();
            }
        }
        ctx.Pop();
    }

    if (auto it = doc.find("loop"); it != doc.end()) {
        ctx.Push("loop");
        FieldTraits<bool>::Read(*it, clip->m_Loop, ctx);
        ctx.Pop();
    }
    // The default must be set after the curves are in and before "length" is read: keys ending at
    // 1.5 give 1.5 unless the file says otherwise.
    clip->m_Length = clip->LastKeyTime();
    if (auto it = doc.find("length"); it != doc.end()) {
        ctx.Push("length");
        FieldTraits<float>::Read(*it, clip->m_Length, ctx);
        ctx.Pop();
    }
    // Tested only if all went well so far, so that a broken curve doesn't also cause a misleading
    // length message. The negated comparison rejects NaN as well as 0 and negative values.
    if (ctx.ok() && !(clip->m_Length > 0.0f)) {
        ctx.Push("length");
        ctx.Error("the clip's length must be above 0 (give \"length\" or keys after time 0)");
        ctx.Pop();
    }
    if (!ctx.ok()) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    return clip;
}

}  // namespace eng
