// The Web Audio output; only the web build has a browser to play through.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <emscripten.h>

namespace eng {

namespace {
// The page's audio state lives in Module.mrAudio: the context, decoded buffers by clip id, voices by
// handle. A touch, click or key on the page resumes a context the browser keeps suspended.
// clang-format off
EM_JS(int, mr_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    if (!Module.mrAudio) {
        var a = {ctx : new Ctx(), buffers : new Map(), voices : new Map(), next : 1, failed : new Set()};
        Module.mrAudio = a;
        var resume = function() {
            if (a.ctx.state !== 'running') a.ctx.resume().catch(function() {});
        };
        ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(t) {
            window.addEventListener(t, resume, {capture : true, passive : true});
        });
    }
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, mr_audio_close, (), {
    var a = Module.mrAudio;
    if (!a) return;
    a.voices.forEach(function(v) {
        try {
            if (v.src) v.src.stop();
        } catch (e) {
        }
    });
    a.voices.clear();
});
// clang-format on

// Starts a voice; returns its handle. The clip's bytes are copied only the first time its id is seen.
// clang-format off
EM_JS(int, mr_audio_start, (int clipId, const char* name, const void* data, int size, int loop, float pitch,
                            float gain, float pan), {
    var a = Module.mrAudio;
    var running = a.ctx.state === 'running';
    if (!running && !loop) return 0;  // a suspended page: the one-shot is skipped (0: never playing)
    var entry = a.buffers.get(clipId);
    if (!entry) {
        var bytes = HEAPU8.slice(data, data + size).buffer;
        var clipName = UTF8ToString(name);
        entry = {buffer : null, pending : []};
        a.buffers.set(clipId, entry);
        a.ctx.decodeAudioData(bytes).then(function(buffer) {
            entry.buffer = buffer;
            var waiting = entry.pending;
            entry.pending = null;
            waiting.forEach(function(h) { Module.mrAudioBegin(h); });
        }, function(err) {
            if (!a.failed.has(clipName)) console.warn('Audio clip "' + clipName + '" cannot be decoded: ' + err);
            a.failed.add(clipName);
            var waiting = entry.pending;
            entry.pending = null;
            entry.failed = true;
            waiting.forEach(function(h) { a.voices.delete(h); });
        });
    }
    if (entry.failed) return 0;
    var h = a.next++;
    if (a.next > 0x3fffffff) a.next = 1;
    var v = {clip : clipId, loop : !!loop, pitch : pitch, gain : gain, pan : pan, src : null, nodes : null, ended : false};
    a.voices.set(h, v);
    if (!Module.mrAudioBegin) {
        Module.mrAudioBegin = function(handle) {
            var au = Module.mrAudio, voice = au.voices.get(handle);
            if (!voice) return;
            var buf = au.buffers.get(voice.clip).buffer;
            var src = au.ctx.createBufferSource();
            src.buffer = buf;
            src.loop = voice.loop;
            src.playbackRate.value = voice.pitch;
            var g = au.ctx.createGain();
            g.gain.value = voice.gain;
            var p = au.ctx.createStereoPanner ? au.ctx.createStereoPanner() : null;
            src.connect(g);
            if (p) {
                p.pan.value = voice.pan;
                g.connect(p);
                p.connect(au.ctx.destination);
            } else {
                g.connect(au.ctx.destination);
            }
            src.onended = function() {
                voice.ended = true;
                au.voices.delete(handle);
                try {
                    src.disconnect();
                    g.disconnect();
                    if (p) p.disconnect();
                } catch (e) {
                }
            };
            voice.src = src;
            voice.nodes = {gain : g, pan : p};
            src.start();
        };
    }
    if (entry.buffer)
        Module.mrAudioBegin(h);
    else
        entry.pending.push(h);
    return h;
});
// clang-format on

// clang-format off
EM_JS(void, mr_audio_stop, (int handle), {
    var a = Module.mrAudio, v = a && a.voices.get(handle);
    if (!v) return;
    a.voices.delete(handle);
    if (v.src) {
        try {
            v.src.stop();
        } catch (e) {
        }
    }
});
// clang-format on

// clang-format off
EM_JS(void, mr_audio_set_mix, (int handle, float gain, float pan), {
    var a = Module.mrAudio, v = a && a.voices.get(handle);
    if (!v) return;
    v.gain = gain;
    v.pan = pan;
    if (v.nodes) {
        v.nodes.gain.gain.value = gain;
        if (v.nodes.pan) v.nodes.pan.pan.value = pan;
    }
});
// clang-format on

// 1 while the voice sounds (or waits for its clip's decoding or for the first touch), 0 once it ended.
// clang-format off
EM_JS(int, mr_audio_is_playing, (int handle), {
    var a = Module.mrAudio;
    return a && a.voices.has(handle) ? 1 : 0;
});
// clang-format on
}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::Open(std::string& error) {
    if (!mr_audio_open()) {
        error = "the browser has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() {
    mr_audio_close();
}

int WebAudioBackend::Start(const AudioClip& clip, bool loop, float pitch, const Mix& mix) {
    const std::string& data = clip.fileData();
    if (data.empty()) return -1;
    const int handle = mr_audio_start(clip.GetInstanceID(), clip.name().c_str(), data.data(),
                                      static_cast<int>(data.size()), loop ? 1 : 0, pitch, mix.gain, mix.pan);
    // 0: skipped on a silent page or not decodable; the voice is timed by its clip and then dropped.
    return handle > 0 ? handle : 0;
}

void WebAudioBackend::Stop(int handle) {
    if (handle > 0) mr_audio_stop(handle);
}

void WebAudioBackend::SetMix(int handle, const Mix& mix) {
    if (handle > 0) mr_audio_set_mix(handle, mix.gain, mix.pan);
}

std::optional<bool> WebAudioBackend::IsPlaying(int handle) const {
    if (handle <= 0) return std::nullopt;  // a skipped voice: timed by its clip's length
    return mr_audio_is_playing(handle) != 0;
}

}  // namespace eng
#endif  // __EMSCRIPTEN__
