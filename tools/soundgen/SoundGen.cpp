// mr_soundgen: synthesises the game's sound effects and writes them as 16-bit mono WAV files.
//
//   mr_soundgen <output folder>      (the build writes them to assets-gen/Sounds)
//
// Every sound is made from code here: additive oscillators (no aliasing: partials stop below Nyquist),
// envelopes, pitch sweeps, a little echo and reverb. The output is the same on every run.
//   MonsterIncrease    a bright, short pop that rises in pitch
//   MonsterEvolution   a rising major arpeggio with a sparkling tail
//   Death              a descending, wobbling tone with a soft thump
//   Win                a short brass fanfare ending on a held major chord
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

size_t ToSamples(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Attack-decay-sustain-release envelope over a note of `length` seconds (release included).
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
    double At(double t, double length) const {
        if (t < 0.0 || t >= length) return 0.0;
        double level;
        if (t < attack)
            level = t / attack;
        else if (t < attack + decay)
            level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
        else
            level = sustain;
        double releaseStart = length - release;
        if (t > releaseStart) level *= std::max(0.0, (length - t) / release);
        return level;
    }
};

// One voice: a frequency curve over time, partial amplitudes (1 = fundamental) that may follow a
// brightness curve, and an envelope. Partials at or above Nyquist are left out.
struct Voice {
    std::function<double(double)> frequency;   // Hz at time t
    std::vector<double> partials{1.0};         // amplitude of harmonic n+1
    std::function<double(double)> brightness;  // 0..1 at time t; empty: always 1
    double brightnessFalloff = 0.0;            // how much darker partials get at brightness 0
    Envelope envelope;
    double length = 0.5;
    double gain = 1.0;
};

void Render(Samples& out, double start, const Voice& v) {
    size_t first = ToSamples(start);
    size_t count = ToSamples(v.length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = v.frequency(t);
        double bright = v.brightness ? std::clamp(v.brightness(t), 0.0, 1.0) : 1.0;
        double s = 0.0;
        for (size_t n = 0; n < v.partials.size(); ++n) {
            double harmonic = static_cast<double>(n + 1);
            if (f * harmonic >= kRate * 0.45) break;
            double a = v.partials[n] * std::exp(-(harmonic - 1.0) * (1.0 - bright) * v.brightnessFalloff);
            s += a * std::sin(phase * harmonic);
        }
        out[first + i] += static_cast<float>(s * v.envelope.At(t, v.length) * v.gain);
        phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi * 64.0);
    }
}

// A short burst of filtered noise (the click of a pop, the breath of a brass attack).
void RenderNoise(Samples& out, double start, double length, double gain, double smoothing) {
    size_t first = ToSamples(start);
    size_t count = ToSamples(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    uint32_t seed = 0x9E3779B9u;
    double lp = 0.0;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lp += (white - lp) * smoothing;
        double env = std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(count));
        out[first + i] += static_cast<float>(lp * env * gain);
    }
}

// Feedback echo: `delay` seconds, each repeat `feedback` as loud.
void Echo(Samples& s, double delay, double feedback, int repeats) {
    size_t d = ToSamples(delay);
    s.resize(s.size() + d * static_cast<size_t>(repeats), 0.0f);
    for (size_t i = d; i < s.size(); ++i)
        s[i] += static_cast<float>(s[i - d] * feedback);
}

// A small Schroeder reverb (four combs, two all-passes) mixed in at `wet`.
void Reverb(Samples& s, double wet, double tail) {
    s.resize(s.size() + ToSamples(tail), 0.0f);
    const size_t combDelays[] = {1557, 1617, 1491, 1422};
    const size_t allpassDelays[] = {225, 556};
    Samples sum(s.size(), 0.0f);
    for (size_t d : combDelays) {
        Samples buf(d, 0.0f);
        size_t pos = 0;
        double damp = 0.0;
        for (size_t i = 0; i < s.size(); ++i) {
            double y = buf[pos];
            damp = y * 0.6 + damp * 0.4;
            buf[pos] = static_cast<float>(s[i] + damp * 0.78);
            pos = (pos + 1) % d;
            sum[i] += static_cast<float>(y * 0.25);
        }
    }
    for (size_t d : allpassDelays) {
        Samples buf(d, 0.0f);
        size_t pos = 0;
        for (float& x : sum) {
            double b = buf[pos];
            double y = -x + b;
            buf[pos] = static_cast<float>(x + b * 0.5);
            pos = (pos + 1) % d;
            x = static_cast<float>(y);
        }
    }
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(s[i] * (1.0 - wet) + sum[i] * wet);
}

// One-pole low-pass, to take the edge off.
void LowPass(Samples& s, double cutoffHz) {
    double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
    double y = 0.0;
    for (float& x : s) {
        y += (x - y) * a;
        x = static_cast<float>(y);
    }
}

// Removes DC, fades the last few milliseconds, trims trailing silence and scales the peak to `peak`.
void Finish(Samples& s, double peak) {
    double mean = 0.0;
    for (float x : s)
        mean += x;
    mean /= std::max<size_t>(s.size(), 1);
    for (float& x : s)
        x = static_cast<float>(x - mean);
    size_t end = s.size();
    while (end > 0 && std::fabs(s[end - 1]) < 1e-4f)
        --end;
    s.resize(end);
    size_t fade = std::min(s.size(), ToSamples(0.01));
    for (size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float max = 0.0f;
    for (float x : s)
        max = std::max(max, std::fabs(x));
    if (max > 0.0f)
        for (float& x : s)
            x = static_cast<float>(x / max * peak);
}

Samples MonsterIncrease() {
    Samples s;
    Voice pop;
    pop.frequency = [](double t) { return 520.0 + (1400.0 - 520.0) * (1.0 - std::exp(-t / 0.018)); };
    pop.partials = {1.0, 0.35, 0.12};
    pop.envelope = {0.002, 0.06, 0.35, 0.08};
    pop.length = 0.16;
    Render(s, 0.0, pop);
    Voice sparkle;
    sparkle.frequency = [](double) { return 2093.0; };  // C7
    sparkle.partials = {1.0, 0.2};
    sparkle.envelope = {0.002, 0.05, 0.2, 0.06};
    sparkle.length = 0.11;
    sparkle.gain = 0.35;
    Render(s, 0.045, sparkle);
    Echo(s, 0.06, 0.18, 2);
    RenderNoise(s, 0.0, 0.006, 0.25, 0.5);  // after the echo: one click, not three
    Finish(s, 0.8);
    return s;
}

Samples MonsterEvolution() {
    Samples s;
    const int notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i) {
        Voice bell;
        double hz = NoteHz(notes[i]);
        bell.frequency = [hz](double t) { return hz * (1.0 + 0.004 * std::sin(kTwoPi * 6.0 * t)); };
        bell.partials = {1.0, 0.3, 0.12, 0.05};
        bell.brightness = [](double t) { return std::exp(-t / 0.12); };
        bell.brightnessFalloff = 1.2;
        bell.envelope = {0.004, 0.18, 0.25, 0.12};
        bell.length = i == 4 ? 0.45 : 0.3;
        bell.gain = 0.8 + 0.05 * i;
        Render(s, 0.075 * i, bell);
    }
    // Sparkle: two high partials that tremble and fade.
    for (int k = 0; k < 2; ++k) {
        Voice shimmer;
        double hz = NoteHz(k == 0 ? 96 : 100);  // C7, E7
        shimmer.frequency = [hz](double) { return hz; };
        shimmer.envelope = {0.03, 0.1, 0.6, 0.25};
        shimmer.length = 0.45;
        shimmer.gain = 0.18;
        Samples part;
        Render(part, 0.0, shimmer);
        for (size_t i = 0; i < part.size(); ++i)
            part[i] *= static_cast<float>(0.6 + 0.4 * std::sin(kTwoPi * (14.0 + 3.0 * k) * i / kRate));
        size_t at = ToSamples(0.3 + 0.04 * k);
        if (s.size() < at + part.size()) s.resize(at + part.size(), 0.0f);
        for (size_t i = 0; i < part.size(); ++i)
            s[at + i] += part[i];
    }
    Echo(s, 0.09, 0.25, 3);
    Reverb(s, 0.18, 0.4);
    Finish(s, 0.8);
    return s;
}

Samples Death() {
    Samples s;
    Voice fall;
    fall.frequency = [](double t) {
        double base = 520.0 * std::pow(130.0 / 520.0, std::min(t / 0.55, 1.0));
        return base * (1.0 + 0.03 * std::sin(kTwoPi * 11.0 * t));
    };
    fall.partials = {1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14};  // odd partials: a soft square
    fall.brightness = [](double t) { return 1.0 - t / 0.7; };
    fall.brightnessFalloff = 0.6;
    fall.envelope = {0.006, 0.15, 0.7, 0.18};
    fall.length = 0.7;
    Render(s, 0.0, fall);
    Voice thump;
    thump.frequency = [](double t) { return 95.0 - 45.0 * std::min(t / 0.12, 1.0); };
    thump.envelope = {0.002, 0.08, 0.2, 0.06};
    thump.length = 0.16;
    thump.gain = 0.9;
    Render(s, 0.0, thump);
    LowPass(s, 3200.0);
    Reverb(s, 0.12, 0.3);
    Finish(s, 0.8);
    return s;
}

Samples Win() {
    Samples s;
    // Brass: saw-like partials that open up on each attack.
    auto brass = [](double hz, double length, double gain) {
        Voice v;
        v.frequency = [hz](double t) {
            return hz * (1.0 + 0.003 * std::sin(kTwoPi * 5.5 * std::max(0.0, t - 0.15)));
        };
        v.partials.clear();
        for (int n = 1; n <= 14; ++n)
            v.partials.push_back(1.0 / n);
        v.brightness = [](double t) { return std::min(1.0, t / 0.03) * (0.75 + 0.25 * std::exp(-t / 0.2)); };
        v.brightnessFalloff = 0.45;
        v.envelope = {0.015, 0.08, 0.8, std::min(0.2, length * 0.35)};
        v.length = length;
        v.gain = gain;
        return v;
    };
    struct Note {
        double at;
        int midi;
        double length;
    };
    const Note melody[] = {{0.00, 67, 0.11}, {0.12, 72, 0.11}, {0.24, 76, 0.11},
                           {0.36, 79, 0.28}, {0.66, 76, 0.10}, {0.78, 79, 0.95}};
    for (const Note& n : melody) {
        Render(s, n.at, brass(NoteHz(n.midi), n.length, 0.5));
        RenderNoise(s, n.at, 0.02, 0.05, 0.3);
    }
    // The closing chord under the last note: C4 C5 E5 and a C6 on top.
    for (int midi : {60, 72, 76, 84})
        Render(s, 0.78, brass(NoteHz(midi), 0.95, midi == 60 ? 0.35 : 0.28));
    LowPass(s, 6000.0);
    Reverb(s, 0.2, 0.6);
    Finish(s, 0.85);
    return s;
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto put16 = [&](uint16_t v) {
        char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (float x : samples) {
        long v = std::lround(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0);
        put16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mr_soundgen <output folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "mr_soundgen: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    struct Sound {
        const char* name;
        Samples (*make)();
    };
    const Sound sounds[] = {{"MonsterIncrease", MonsterIncrease},
                            {"MonsterEvolution", MonsterEvolution},
                            {"Death", Death},
                            {"Win", Win}};
    for (const Sound& sound : sounds) {
        std::filesystem::path file = dir / (std::string(sound.name) + ".wav");
        // Written beside the target, then renamed, so a reader never sees half a file.
        std::filesystem::path temp = file;
        temp += ".tmp";
        if (!WriteWav(temp, sound.make())) {
            std::fprintf(stderr, "mr_soundgen: cannot write %s\n", temp.string().c_str());
            return 1;
        }
        std::filesystem::rename(temp, file, ec);
        if (ec) {
            std::fprintf(stderr, "mr_soundgen: cannot write %s: %s\n", file.string().c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    return 0;
}
