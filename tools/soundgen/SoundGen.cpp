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
//   Tap                the click of a button
//   FireballThrow      a rising whoosh with a low roar under it
//   Hit                a thud with a crackle on top
//   BossFall           a long falling groan that ends in a heavy thump
//   Lose               a sad, sliding three-note fall
//   MusicTitle         a calm, looping tune for the title and the result (seamless loop)
//   MusicRun           a bouncy, looping tune with drums for the run and the fight (seamless loop)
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

// Filtered noise whose smoothing (brightness) and level follow curves over its length.
void RenderSweptNoise(Samples& out, double start, double length, uint32_t seed,
                      const std::function<double(double)>& smoothing, const std::function<double(double)>& level) {
    size_t first = ToSamples(start);
    size_t count = ToSamples(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double lp = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lp += (white - lp) * std::clamp(smoothing(t), 0.001, 1.0);
        out[first + i] += static_cast<float>(lp * level(t));
    }
}

Samples Tap() {
    Samples s;
    Voice click;
    click.frequency = [](double t) { return 1250.0 - 350.0 * std::min(t / 0.05, 1.0); };
    click.partials = {1.0, 0.25};
    click.envelope = {0.001, 0.03, 0.15, 0.03};
    click.length = 0.07;
    Render(s, 0.0, click);
    RenderNoise(s, 0.0, 0.004, 0.3, 0.6);
    Finish(s, 0.7);
    return s;
}

Samples FireballThrow() {
    Samples s;
    RenderSweptNoise(
        s, 0.0, 0.42, 0x1234567u, [](double t) { return 0.04 + 0.25 * std::sin(std::numbers::pi * t / 0.42); },
        [](double t) { return std::min(1.0, t / 0.06) * std::exp(-std::max(0.0, t - 0.12) / 0.12); });
    Voice roar;
    roar.frequency = [](double t) { return 180.0 + 260.0 * std::min(t / 0.25, 1.0); };
    roar.partials = {1.0, 0.5, 0.3, 0.2};
    roar.envelope = {0.03, 0.12, 0.4, 0.15};
    roar.length = 0.38;
    roar.gain = 0.45;
    Render(s, 0.0, roar);
    LowPass(s, 5000.0);
    Finish(s, 0.7);
    return s;
}

Samples Hit() {
    Samples s;
    Voice thud;
    thud.frequency = [](double t) { return 170.0 - 110.0 * std::min(t / 0.15, 1.0); };
    thud.partials = {1.0, 0.3};
    thud.envelope = {0.002, 0.1, 0.25, 0.08};
    thud.length = 0.22;
    Render(s, 0.0, thud);
    RenderSweptNoise(
        s, 0.0, 0.2, 0xBADC0DEu, [](double t) { return 0.5 - 1.5 * t; },
        [](double t) { return 0.6 * std::exp(-t / 0.05); });
    Reverb(s, 0.1, 0.2);
    Finish(s, 0.8);
    return s;
}

Samples BossFall() {
    Samples s;
    Voice groan;
    groan.frequency = [](double t) {
        return (320.0 * std::pow(55.0 / 320.0, std::min(t / 1.1, 1.0))) * (1.0 + 0.04 * std::sin(kTwoPi * 7.0 * t));
    };
    groan.partials = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
    groan.brightness = [](double t) { return 1.0 - t / 1.2; };
    groan.brightnessFalloff = 0.8;
    groan.envelope = {0.02, 0.3, 0.7, 0.3};
    groan.length = 1.2;
    groan.gain = 0.7;
    Render(s, 0.0, groan);
    Voice thump;
    thump.frequency = [](double t) { return 80.0 - 40.0 * std::min(t / 0.3, 1.0); };
    thump.envelope = {0.002, 0.2, 0.3, 0.2};
    thump.length = 0.45;
    Render(s, 1.05, thump);
    RenderSweptNoise(
        s, 1.05, 0.5, 0x51ED270u, [](double) { return 0.05; }, [](double t) { return 0.8 * std::exp(-t / 0.12); });
    LowPass(s, 2500.0);
    Reverb(s, 0.2, 0.6);
    Finish(s, 0.85);
    return s;
}

Samples Lose() {
    Samples s;
    struct Note {
        double at;
        int midi;
        double length;
    };
    const Note notes[] = {{0.0, 67, 0.3}, {0.32, 66, 0.3}, {0.64, 65, 0.3}, {0.96, 64, 0.9}};
    for (const Note& n : notes) {
        Voice v;
        const double hz = NoteHz(n.midi);
        const bool last = n.length > 0.5;
        v.frequency = [hz, last](double t) {
            double bend = last ? std::pow(2.0, -1.0 / 12.0 * std::min(t / 0.8, 1.0)) : 1.0;
            return hz * bend * (1.0 + (last ? 0.012 : 0.004) * std::sin(kTwoPi * 5.0 * t));
        };
        v.partials = {1.0, 0.55, 0.35, 0.2, 0.12, 0.08};
        v.brightness = [](double t) { return std::min(1.0, t / 0.04); };
        v.brightnessFalloff = 0.6;
        v.envelope = {0.02, 0.1, 0.75, last ? 0.35 : 0.08};
        v.length = n.length;
        v.gain = 0.6;
        Render(s, n.at, v);
    }
    LowPass(s, 3500.0);
    Reverb(s, 0.2, 0.5);
    Finish(s, 0.8);
    return s;
}

// A loop of exactly `seconds`: whatever rings past the end is folded back onto the start, so the
// loop plays on without a seam. The level is scaled to `peak`; nothing is trimmed.
void FinishLoop(Samples& s, double seconds, double peak) {
    const size_t length = ToSamples(seconds);
    for (size_t i = length; i < s.size(); ++i)
        s[i % length] += s[i];
    s.resize(length, 0.0f);
    double mean = 0.0;
    for (float x : s)
        mean += x;
    mean /= std::max<size_t>(s.size(), 1);
    float max = 0.0f;
    for (float& x : s) {
        x = static_cast<float>(x - mean);
        max = std::max(max, std::fabs(x));
    }
    if (max > 0.0f)
        for (float& x : s)
            x = static_cast<float>(x / max * peak);
}

// A plucked note (quick attack, falling brightness) for melodies and arpeggios.
Voice Pluck(int midi, double length, double gain) {
    Voice v;
    const double hz = NoteHz(midi);
    v.frequency = [hz](double) { return hz; };
    v.partials = {1.0, 0.5, 0.3, 0.18, 0.1};
    v.brightness = [](double t) { return std::exp(-t / 0.15); };
    v.brightnessFalloff = 1.0;
    v.envelope = {0.004, 0.12, 0.35, std::min(0.1, length * 0.4)};
    v.length = length;
    v.gain = gain;
    return v;
}

// A soft held chord tone.
Voice Pad(int midi, double length, double gain) {
    Voice v;
    const double hz = NoteHz(midi);
    v.frequency = [hz](double t) { return hz * (1.0 + 0.002 * std::sin(kTwoPi * 4.0 * t)); };
    v.partials = {1.0, 0.25, 0.1};
    v.envelope = {0.25, 0.3, 0.8, 0.4};
    v.length = length;
    v.gain = gain;
    return v;
}

Samples MusicTitle() {
    // 96 beats a minute, four bars of C - Am - F - G, a pad under a plucked tune.
    const double beat = 60.0 / 96.0;
    const double bar = beat * 4.0;
    Samples s;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int tune[4][8] = {{72, 76, 79, 76, 74, 76, 72, 0},
                            {72, 69, 72, 76, 74, 72, 69, 0},
                            {69, 72, 77, 76, 74, 72, 69, 72},
                            {71, 74, 79, 77, 76, 74, 71, 74}};
    for (int b = 0; b < 4; ++b) {
        const double at = b * bar;
        for (int midi : chords[b])
            Render(s, at, Pad(midi, bar + 0.3, 0.18));
        Render(s, at, Pluck(chords[b][0] - 12, bar * 0.9, 0.35));
        for (int n = 0; n < 8; ++n)
            if (tune[b][n]) Render(s, at + n * beat * 0.5, Pluck(tune[b][n], beat * 0.55, 0.3));
    }
    Reverb(s, 0.18, 0.0);
    FinishLoop(s, bar * 4.0, 0.6);
    return s;
}

Samples MusicRun() {
    // 138 beats a minute, eight bars: a bass on the beat, a busy arpeggio, kick, snare and hats.
    const double beat = 60.0 / 138.0;
    const double bar = beat * 4.0;
    Samples s;
    const int roots[8] = {57, 53, 60, 55, 57, 53, 55, 55};  // Am F C G Am F G G
    const int thirds[8] = {60, 57, 64, 59, 60, 57, 59, 62};
    const int fifths[8] = {64, 60, 67, 62, 64, 60, 62, 67};
    for (int b = 0; b < 8; ++b) {
        const double at = b * bar;
        for (int q = 0; q < 4; ++q) {
            Voice bass = Pluck(roots[b] - 24 + (q == 3 ? 12 : 0), beat * 0.8, 0.45);
            bass.partials = {1.0, 0.6, 0.35, 0.2};
            Render(s, at + q * beat, bass);
        }
        const int arp[4] = {roots[b] + 12, thirds[b] + 12, fifths[b] + 12, thirds[b] + 12};
        for (int e = 0; e < 8; ++e)
            Render(s, at + e * beat * 0.5, Pluck(arp[e % 4] + ((b % 2 && e >= 4) ? 12 : 0), beat * 0.45, 0.22));
        for (int q = 0; q < 4; ++q) {
            const double t = at + q * beat;
            Voice kick;
            kick.frequency = [](double k) { return 120.0 - 70.0 * std::min(k / 0.08, 1.0); };
            kick.envelope = {0.002, 0.08, 0.2, 0.05};
            kick.length = 0.14;
            kick.gain = 0.7;
            if (q % 2 == 0) Render(s, t, kick);
            if (q % 2 == 1)
                RenderSweptNoise(
                    s, t, 0.14, 0xC0FFEEu + static_cast<uint32_t>(b * 4 + q), [](double) { return 0.35; },
                    [](double k) { return 0.35 * std::exp(-k / 0.04); });
            RenderSweptNoise(
                s, t + beat * 0.5, 0.04, 0xFACADEu + static_cast<uint32_t>(b * 4 + q), [](double) { return 0.9; },
                [](double k) { return 0.12 * std::exp(-k / 0.012); });
        }
    }
    FinishLoop(s, bar * 8.0, 0.6);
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
                            {"Win", Win},
                            {"Tap", Tap},
                            {"FireballThrow", FireballThrow},
                            {"Hit", Hit},
                            {"BossFall", BossFall},
                            {"Lose", Lose},
                            {"MusicTitle", MusicTitle},
                            {"MusicRun", MusicRun}};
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
