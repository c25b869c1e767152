// Recipes. Loops are rendered with a little extra at the end that is cross-faded into the
// start, so the last sample runs on into the first; one-shots get short edge fades so they
// neither start nor end on a click.
#include "Sounds.h"

#include <algorithm>
#include <functional>

namespace synth {

namespace {

using Shape = std::function<float(float)>;

// At 44100 Hz this is 11025 samples. A loop must be at least this long, since seamless() rewrites
// that much of its head.
constexpr double kLoopFade = 0.25;  // seconds cross-faded at a loop's seam
constexpr double kPreRoll = 0.2;    // seconds rendered and dropped so filters have settled

// Sums in double so that long buffers of small squares keep their precision; an empty buffer
// counts as silence.
double rms(const Buffer& b) {
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    return b.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(b.size()));
}

// White noise shaped by `shape` (a chain of filters), scaled to the given RMS level.
Buffer noiseLayer(Noise& noise, int length, double level, Shape shape) {
    // `shape` is called exactly once per sample, in order. Filters keep their state between calls,
    // and exhale() also counts samples inside its shape. The scale comes from the filtered result,
    // so `level` holds whatever the filters removed.
    Buffer out(static_cast<size_t>(length));
    for (float& v : out) v = shape(noise.white());
    const double r = rms(out);
    for (float& v : out) v = static_cast<float>(v * (r > 0 ? level / r : 0.0));
    return out;
}

// Stops at the shorter buffer; `into` never grows.
void mixInto(Buffer& into, const Buffer& from, float gain = 1.0f) {
    for (size_t i = 0; i < into.size() && i < from.size(); ++i) into[i] += from[i] * gain;
}

// Scales up as well as down so that the loudest sample lands on `peak`. The tiny starting value
// keeps a silent buffer from dividing by zero.
void normalise(Buffer& b, float peak) {
    float top = 1e-9f;
    for (float v : b) top = std::max(top, std::fabs(v));
    for (float& v : b) v *= peak / top;
}

// The first and last samples are multiplied by 0. A zero duration skips its loop, which also
// avoids the division, and leaves that edge untouched.
void edgeFades(Buffer& b, double in, double out) {
    const int ni = samples(in), no = samples(out), n = static_cast<int>(b.size());
    for (int i = 0; i < ni && i < n; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / ni;
    for (int i = 0; i < no && i < n; ++i) b[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / no;
}

// `b` holds pre-roll + loop + fade; returns the loop, its head blended with the tail after it.
Buffer seamless(const Buffer& b, bool equalPower) {
    // The first output sample is entirely the one that followed the loop's last sample in the
    // rendering, so the wrap continues as rendered. Over the fade the weight moves to the head,
    // which then runs on unblended.
    const int pre = samples(kPreRoll), fade = samples(kLoopFade);
    const int loop = static_cast<int>(b.size()) - pre - fade;
    Buffer out(b.begin() + pre, b.begin() + pre + loop);
    for (int i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / fade;
        // Unrelated noise adds by power, so sine and cosine weights (0.707 each at the middle)
        // keep its level. Signals that match in phase add by amplitude and need linear weights,
        // 0.5 each at the middle.
        const double in = equalPower ? std::sin(t * kPi / 2) : t;
        const double tail = equalPower ? std::cos(t * kPi / 2) : 1 - t;
        out[static_cast<size_t>(i)] = static_cast<float>(out[static_cast<size_t>(i)] * in +
                                                         b[static_cast<size_t>(pre + loop + i)] * tail);
    }
    return out;
}

// Length to render for a loop of `seconds`: 2.0 becomes 2.45 s or 108045 samples, from which
// seamless() drops 8820 and 11025 and returns 88200.
int loopLength(double seconds) {
    return samples(kPreRoll + seconds + kLoopFade);
}

// Sparse events at random times (a Poisson process of `rate` per second); `event` adds one
// starting at sample `at` into the buffer.
void scatter(Noise& noise, Buffer& b, double rate, const std::function<void(Buffer&, int)>& event) {
    // Gaps are exponentially distributed: a draw of 0.5 at rate 9 gives 0.693 / 9 = 0.077 s.
    // uniform() stays below 1, so the logarithm never sees 0. Rounding may put `at` one past the
    // last sample, so events must check their bounds.
    for (double t = -std::log(1 - noise.uniform()) / rate; t < static_cast<double>(b.size()) / kRate;
         t += -std::log(1 - noise.uniform()) / rate)
        event(b, samples(t));
}

// A crackle: a few milliseconds of bright noise, as burning paper or a spark makes.
void crackle(Noise& noise, Buffer& b, int at, float amplitude, double tau, double highpassHz) {
    Biquad hp(Biquad::Type::HighPass, highpassHz, 0.7);
    // After six time constants the decay is down to about 0.25 %, so stopping there is inaudible.
    // A tau of 0.0015 s takes 397 samples.
    const int n = samples(tau * 6);
    for (int i = 0; i < n && at + i < static_cast<int>(b.size()); ++i)
        b[static_cast<size_t>(at + i)] +=
            amplitude * hp.process(noise.white()) * attackDecay(static_cast<double>(i) / kRate, 0.0002, tau);
}

Buffer draw(Noise& noise) {
    const int n = loopLength(2.0);
    Biquad bp(Biquad::Type::BandPass, 3000, 0.7), body(Biquad::Type::BandPass, 900, 1.0);
    OnePole soft(7000);
    Buffer out = noiseLayer(noise, n, 0.12, [&](float x) { return soft.lowpass(bp.process(x)); });
    mixInto(out, noiseLayer(noise, n, 0.05, [&](float x) { return body.process(x); }));
    const Buffer flutter = wander(noise, n, 10);
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] *= 1.0f + 0.18f * flutter[static_cast<size_t>(i)];
    scatter(noise, out, 9, [&](Buffer& b, int at) {
        // Squaring the draw makes most crackles faint: 0.5 gives an amplitude of 0.0625, against a
        // limit of 0.25.
        const double a = noise.uniform();
        crackle(noise, b, at, static_cast<float>(0.25 * a * a), noise.range(0.0008, 0.003), 2500);
    });
    // Crackles are added before the seam is made, so one that crosses the loop's end carries on at
    // its start. Normalising comes last because the blend can change the peak.
    out = seamless(out, true);
    normalise(out, 0.45f);
    return out;
}

Buffer exhale(Noise& noise) {
    const int n = samples(1.5);
    Biquad bp(Biquad::Type::BandPass, 1400, 0.8), air(Biquad::Type::HighPass, 4000, 0.7);
    OnePole low(400);
    int i = 0;
    Buffer out = noiseLayer(noise, n, 0.1, [&](float x) {
        // The centre falls from 1400 to 700 Hz and stays there from about 71 % of the sound;
        // halfway it is 910 Hz. Only the coefficients change, while the filter's state carries
        // over.
        bp.set(1400 - 700 * std::min(1.0, static_cast<double>(i++) / n * 1.4), 0.8);  // the mouth closes
        return bp.process(x);
    });
    mixInto(out, noiseLayer(noise, n, 0.06, [&](float x) { return low.lowpass(x); }));
    mixInto(out, noiseLayer(noise, n, 0.02, [&](float x) { return air.process(x); }));
    const Buffer flutter = wander(noise, n, 7);
    // The envelope lasts 0.15 + 0.35 + 0.95 = 1.45 s, so the final 0.05 s is silent. The flutter
    // varies the gain between 0.7 and 1.
    for (int k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / kRate;
        out[static_cast<size_t>(k)] *=
            attackRelease(t, 0.15, 0.35, 0.95) * (0.85f + 0.15f * flutter[static_cast<size_t>(k)]);
    }
    normalise(out, 0.6f);
    edgeFades(out, 0.002, 0.02);
    return out;
}

// One cough: a noisy burst through two mouth resonances over a falling, rough voice.
void cough(Noise& noise, Buffer& b, double start, double length, float amplitude, double pitch) {
    Biquad f1(Biquad::Type::BandPass, noise.range(600, 800), 1.2), f2(Biquad::Type::BandPass, 1800, 2.0);
    Biquad voiceLp(Biquad::Type::LowPass, 1100, 0.7), onset(Biquad::Type::HighPass, 2000, 0.7);
    Oscillator voice;
    const int at = samples(start), n = samples(length);
    for (int i = 0; i < n && at + i < static_cast<int>(b.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float x = noise.white();
        const float rough = 1.0f + 0.3f * noise.white();
        // The pitch drops by 35 % over the cough, from 190 to 123.5 Hz for the first one. Noise
        // scales each saw sample by 0.7 to 1.3 for the roughness.
        const float v = voiceLp.process(voice.saw(pitch * (1.0 - 0.35 * t / length)) * rough);
        const float body = f1.process(x) * 1.6f + f2.process(x) * 0.8f + v * 0.45f;
        // The decay alone would not reach zero in time, so the second envelope fades the last
        // fifth to silence. Its attack of 0 is never divided by, because `t` is not negative.
        const float env = attackDecay(t, 0.006, 0.075) * attackRelease(t, 0.0, length * 0.8, length * 0.2);
        b[static_cast<size_t>(at + i)] +=
            amplitude * (body * env + onset.process(x) * attackDecay(t, 0.0005, 0.004));
    }
}

Buffer coughs(Noise& noise) {
    // The last cough ends at 0.76 + 0.30 = 1.06 s, inside the 1.2 s buffer; anything past the end
    // would be cut off. Each cough is quieter and lower than the one before.
    Buffer out(static_cast<size_t>(samples(1.2)), 0.0f);
    cough(noise, out, 0.00, 0.28, 1.0f, 190);
    cough(noise, out, 0.37, 0.26, 0.85f, 175);
    cough(noise, out, 0.76, 0.30, 0.6f, 160);
    OnePole soft(5000);
    for (float& v : out) v = soft.lowpass(v);
    normalise(out, 0.8f);
    edgeFades(out, 0.0005, 0.02);
    return out;
}

Buffer lighterClick(Noise& noise) {
    Buffer out(static_cast<size_t>(samples(0.25)), 0.0f);
    crackle(noise, out, 0, 1.0f, 0.0015, 1500);
    crackle(noise, out, samples(0.011), 0.5f, 0.001, 2500);  // the wheel catching the flint
    // Each row is a frequency in Hz, a decay time in seconds and an amplitude; the higher partials
    // are weaker and die sooner.
    const double ring[][3] = {
        {3150, 0.025, 0.30}, {4870, 0.018, 0.25}, {7330, 0.012, 0.2}, {9120, 0.009, 0.15}};
    Biquad hp(Biquad::Type::HighPass, 3000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float v = 0;
        for (const auto& r : ring)
            v += static_cast<float>(r[2] * std::sin(2 * kPi * r[0] * t)) * attackDecay(t, 0.0003, r[1]);
        // attackDecay returns 0 for negative times, so the shower stays silent for its first 4 ms.
        v += 0.22f * hp.process(noise.white()) * attackDecay(t - 0.004, 0.002, 0.04);  // the spark shower
        out[i] += v;
    }
    normalise(out, 0.8f);
    // No fade at the start, because it would dull the strike that begins on the first sample.
    edgeFades(out, 0.0, 0.02);
    return out;
}

Buffer flameRoar(Noise& noise) {
    const int n = loopLength(2.0);
    Biquad rumble(Biquad::Type::LowPass, 220, 0.7), body(Biquad::Type::BandPass, 500, 0.6);
    Biquad hiss(Biquad::Type::HighPass, 2500, 0.7);
    Buffer out = noiseLayer(noise, n, 0.16, [&](float x) { return rumble.process(x); });
    mixInto(out, noiseLayer(noise, n, 0.07, [&](float x) { return body.process(x); }));
    mixInto(out, noiseLayer(noise, n, 0.015, [&](float x) { return hiss.process(x); }));
    const Buffer flicker = wander(noise, n, 6);
    // The flicker moves the gain between 0.7 and 1.3 across all three layers together, so they
    // swell as one flame.
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] *= 1.0f + 0.3f * flicker[static_cast<size_t>(i)];
    out = seamless(out, true);
    normalise(out, 0.6f);
    return out;
}

Buffer spark(Noise& noise) {
    const int n = loopLength(1.5);
    Biquad bed(Biquad::Type::HighPass, 3000, 0.7);
    Buffer out = noiseLayer(noise, n, 0.01, [&](float x) { return bed.process(x); });
    const Buffer bursts = wander(noise, n, 4);  // crackles come in clusters
    scatter(noise, out, 150, [&](Buffer& b, int at) {
        // `bursts` covers the same samples as the buffer, and the index is clamped because `at`
        // can equal `n`. Where the curve is below -0.1, about four in five crackles are dropped,
        // which leaves the clusters.
        const float cluster = bursts[static_cast<size_t>(std::min(at, n - 1))];
        if (cluster < -0.1f && noise.uniform() < 0.8) return;
        crackle(noise, b, at, static_cast<float>(noise.range(0.1, 1.0)), noise.range(0.0003, 0.0025),
                noise.range(1500, 4000));
    });
    out = seamless(out, true);
    normalise(out, 0.7f);
    return out;
}

// Whole cycles in the loop keep the motor's tone seamless; the seam fades linearly.
Buffer trimmerBuzz(Noise& noise) {
    // The 1-second loop holds 150 motor cycles and 25 rattle cycles, so head and tail meet in
    // phase. Changing the length or either frequency must keep both counts whole. An equal-power
    // fade would make the matching tone swell at the seam.
    const int n = loopLength(1.0);
    Oscillator motor, rattle;
    Biquad shell(Biquad::Type::BandPass, 1200, 1.5), low(Biquad::Type::LowPass, 600, 0.7);
    Biquad grit(Biquad::Type::BandPass, 3000, 1.0);
    Buffer out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float saw = motor.saw(150);
        const float am = 1.0f + 0.2f * rattle.sine(25);
        const float tone = shell.process(saw) * 1.2f + low.process(saw) * 0.5f;
        // The grit follows the saw, with a gain from 0.2 to 1 before the final 0.15, so the noise
        // pulses with the motor.
        const float mech = grit.process(noise.white()) * (0.6f + 0.4f * saw) * 0.15f;
        out[static_cast<size_t>(i)] = (tone + mech) * am;
    }
    out = seamless(out, false);
    normalise(out, 0.55f);
    return out;
}

Buffer click(Noise& noise) {
    Buffer out(static_cast<size_t>(samples(0.06)));
    Oscillator hi, lo;
    OnePole soft(4000);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Each tone has its own oscillator because each call advances the phase. The lower tone
        // decays half as fast and is what remains at the end.
        out[i] = 0.6f * hi.sine(1800) * attackDecay(t, 0.0005, 0.006) +
                 0.3f * lo.sine(900) * attackDecay(t, 0.0008, 0.012) +
                 0.4f * soft.lowpass(noise.white()) * attackDecay(t, 0.0002, 0.002);
    }
    normalise(out, 0.5f);
    edgeFades(out, 0.0002, 0.01);
    return out;
}

// A bubble rings at a pitch that rises as it leaves the liquid.
void bubble(Noise& noise, Buffer& b, int at) {
    const double f0 = noise.range(350, 900), tau = noise.range(0.008, 0.025);
    const auto amplitude = static_cast<float>(noise.range(0.3, 1.0));
    Oscillator osc;
    const int n = samples(tau * 6);
    for (int i = 0; i < n && at + i < static_cast<int>(b.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The frequency climbs to 3.5 times its start, for example from 400 towards 1400 Hz. The
        // oscillator accumulates phase, so the glide has no jumps.
        b[static_cast<size_t>(at + i)] +=
            0.25f * amplitude * osc.sine(f0 * (1 + 2.5 * t / (tau * 6))) * attackDecay(t, 0.001, tau);
    }
}

Buffer vapeDraw(Noise& noise) {
    const int n = loopLength(2.0);
    Biquad hiss(Biquad::Type::BandPass, 4500, 0.8), body(Biquad::Type::BandPass, 1200, 0.7);
    Buffer out = noiseLayer(noise, n, 0.08, [&](float x) { return hiss.process(x); });
    mixInto(out, noiseLayer(noise, n, 0.04, [&](float x) { return body.process(x); }));
    const Buffer flutter = wander(noise, n, 8);
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] *= 1.0f + 0.15f * flutter[static_cast<size_t>(i)];
    scatter(noise, out, 14, [&](Buffer& b, int at) { bubble(noise, b, at); });
    out = seamless(out, true);
    normalise(out, 0.55f);
    return out;
}

// The seed alters the hash's starting value, so both seed and name choose the stream; renaming a
// recipe therefore changes its sound.
uint64_t mix(uint64_t seed, const std::string& name) {
    uint64_t h = 1469598103934665603ull ^ seed;  // FNV-1a over the name
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

const std::vector<Recipe>& recipes() {
    // Built on the first call and kept until exit, so the returned reference stays valid. The flag
    // must match the recipe's ending: true for those that finish with seamless(), false for those
    // that use edgeFades().
    static const std::vector<Recipe> all = {
        {"draw", true, draw},
        {"exhale", false, exhale},
        {"cough", false, coughs},
        {"lighter_click", false, lighterClick},
        {"flame_roar", true, flameRoar},
        {"spark", true, spark},
        {"trimmer_buzz", true, trimmerBuzz},
        {"click", false, click},
        {"vape_draw", true, vapeDraw},
    };
    return all;
}

// Each sound has its own stream, so changing one recipe leaves the others' bytes alone.
Buffer render(const Recipe& recipe, uint64_t seed) {
    Noise noise(mix(seed, recipe.name));
    return recipe.make(noise);
}

}  // namespace synth
