// Engine benchmark. Renders seeded noise through the engine with all four
// corners busy and reports audio seconds per CPU second, next to JUCE's own
// reverb on the same input in the same run, so the figures are ratios that
// hold on a noisy machine. Also times the last seconds of a minute of silence
// after a burst (denormals in decaying loops) and the worst 64-frame block
// around an algorithm switch. Ends with a short table of the ratios.

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ManagerCore.h"

namespace
{
constexpr int kHostBlock = 512;   // frames per processBlock call
constexpr int kSwitchBlock = 64;  // the block whose budget a switch must fit
constexpr float kRates[] = { 44100.0f, 48000.0f, 96000.0f, 192000.0f };
constexpr int kRepetitions = 3;   // of each rate case; the table takes the median
constexpr float kTailRate = 48000.0f;
constexpr int kTailSeconds = 60;  // of silence after the burst
constexpr int kTimedSeconds = 5;  // the burst, and the last seconds of the silence: both timed
// processBlock flushes denormals for the duration of each block.
constexpr bool kFlushLikeProcessBlock = true;

const char* const kAlgoNames[kNumAlgos] = { "CELL",     "ROD",         "CAN",         "MOLVANEX",
                                            "SKYNET1",  "SKYNET2",     "SHIMUP1",     "SHIMUP2",
                                            "SHIMDOWN", "CLEAN_CRUSH", "WHITE_NOISE", "SILENCE" };

struct CornerSet
{
    std::string name;
    int algo[4];
};

// The default corners (SKYNET1, SKYNET2, SHIMDOWN, CLEAN CRUSH), then each
// algorithm in all four corners.
std::vector<CornerSet> cornerSets()
{
    std::vector<CornerSet> sets { { "DEFAULT", { 4, 5, 8, 9 } } };
    for (int a = 0; a < kNumAlgos; ++a)
        sets.push_back({ kAlgoNames[a], { a, a, a, a } });
    return sets;
}

std::string rateName(float rate) { return std::to_string(static_cast<int>(rate)); }

double threadSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall-clock time, cheap enough to read around every host block; the block
// figures take a low percentile, so blocks that another program interrupted
// or crowded out of the caches drop out.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

constexpr double kLowPercentile = 0.1;

struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo(int frames) : l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames)) {}
    int frames() const { return static_cast<int>(l.size()); }
};

// One second of seeded white noise at -20 dBFS RMS (uniform, so the peak is 0.1 x sqrt 3).
Stereo makeNoise(float rate)
{
    Stereo s(static_cast<int>(rate));
    uint32_t x = 0x5eed1234u;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return (static_cast<float>(x >> 8) * (1.0f / 8388608.0f) - 1.0f) * 0.17320508f;
    };
    for (int i = 0; i < s.frames(); ++i)
    {
        s.l[static_cast<size_t>(i)] = next();
        s.r[static_cast<size_t>(i)] = next();
    }
    return s;
}

// What processBlock does with the engine: one doAlgo per frame, with
// denormals flushed for the block when flush is set.
void renderBlock(ManagerCore& m, const Stereo& in, Stereo& out, int start, int frames, bool flush)
{
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (flush)
        noDenormals.emplace();
    for (int i = start; i < start + frames; ++i)
    {
        const auto k = static_cast<size_t>(i);
        m.doAlgo(in.l[k], in.r[k]);
        out.l[k] = m.outL;
        out.r[k] = m.outR;
    }
}

// The whole buffer in host blocks.
void render(ManagerCore& m, const Stereo& in, Stereo& out, bool flush)
{
    for (int start = 0; start < in.frames(); start += kHostBlock)
        renderBlock(m, in, out, start, std::min(kHostBlock, in.frames() - start), flush);
}

// juce::Reverb on a copy of the buffer, in the same host blocks.
void renderJuce(juce::Reverb& reverb, const Stereo& in, Stereo& work)
{
    work.l = in.l;
    work.r = in.r;
    for (int start = 0; start < work.frames(); start += kHostBlock)
    {
        std::optional<juce::ScopedNoDenormals> noDenormals;
        if (kFlushLikeProcessBlock)
            noDenormals.emplace();
        reverb.processStereo(work.l.data() + start, work.r.data() + start, std::min(kHostBlock, work.frames() - start));
    }
}

// Past the first fade-in and bypass ramp, with the warp stages settled at 100
// so the corners run on every frame.
bool settled(const ManagerCore& m)
{
    return m.switchState.load() == kSteady && m.reinitFlag.load() == 0 && m.bypassRamp == 1.0f
           && (1.0f - m.srrStages[2]) * 768.0f < 1.0f;
}

// An engine prepared at rate on the given corners with the plug-in's default
// controls and WARP at 100, run on the noise until it has settled.
std::unique_ptr<ManagerCore> makeEngine(float rate, const int (&algo)[4], const Stereo& noise, bool flush)
{
    auto m = std::make_unique<ManagerCore>();
    m->sampleRate = rate;
    m->ratio = rate / 48000.0f;
    for (int k = 0; k < 4; ++k)
        m->pendingAlgo[k].store(algo[k]);
    m->smoothers[ManagerCore::kBp].setTarget(0.0f);
    m->smoothers[ManagerCore::kDk].setTarget(0.5f);
    m->smoothers[ManagerCore::kVol].setTarget(1.4130001f);
    m->smoothers[ManagerCore::kMix].setTarget(0.5f);
    m->smoothers[ManagerCore::kLpf].setTarget(20000.0f);
    m->smoothers[ManagerCore::kHpf].setTarget(20.0f);
    m->smoothers[ManagerCore::kSrr].setTarget(1.0f);
    m->smoothers[ManagerCore::kBlendx].setTarget(0.5f);
    m->smoothers[ManagerCore::kBlendy].setTarget(0.5f);
    for (float& w : m->weightTargets)
        w = 0.25f; // the pad's centre: all four corners heard
    m->prepare();

    Stereo out(noise.frames());
    for (int seconds = 0; seconds < 20 && !settled(*m); ++seconds)
        for (int start = 0; start < noise.frames() && !settled(*m); start += kHostBlock)
            renderBlock(*m, noise, out, start, std::min(kHostBlock, noise.frames() - start), flush);
    return m;
}

// ---- the cases --------------------------------------------------------------

// One iteration renders one second of audio.
void engineRate(benchmark::State& state, const CornerSet& set, float rate)
{
    const Stereo noise = makeNoise(rate);
    auto m = makeEngine(rate, set.algo, noise, kFlushLikeProcessBlock);
    Stereo out(noise.frames());
    for (auto _ : state)
    {
        render(*m, noise, out, kFlushLikeProcessBlock);
        benchmark::DoNotOptimize(out.l.data());
        benchmark::DoNotOptimize(out.r.data());
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// juce::Reverb with its default parameters on a copy of the same buffer.
void juceRate(benchmark::State& state, float rate)
{
    const Stereo noise = makeNoise(rate);
    Stereo work(noise.frames());
    juce::Reverb reverb;
    reverb.setSampleRate(rate);
    for (auto _ : state)
    {
        renderJuce(reverb, noise, work);
        benchmark::DoNotOptimize(work.l.data());
        benchmark::DoNotOptimize(work.r.data());
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The engine and juce::Reverb on the same second of noise, host block by
// host block in turns (which goes first alternates), so whatever slows the
// machine slows both; the time-per-frame figure is the ratio of their
// low-percentile block times (the median ratio is given as well).
void pairedWithJuce(benchmark::State& state, const CornerSet& set, float rate)
{
    const Stereo noise = makeNoise(rate);
    auto m = makeEngine(rate, set.algo, noise, kFlushLikeProcessBlock);
    Stereo out(noise.frames());
    Stereo work(noise.frames());
    juce::Reverb reverb;
    reverb.setSampleRate(rate);
    std::vector<double> engineTimes, juceTimes;
    int turn = 0;
    for (auto _ : state)
    {
        work.l = noise.l;
        work.r = noise.r;
        for (int start = 0; start < noise.frames(); start += kHostBlock, ++turn)
        {
            const int frames = std::min(kHostBlock, noise.frames() - start);
            const auto engineBlock = [&] {
                const double t0 = wallSeconds();
                renderBlock(*m, noise, out, start, frames, kFlushLikeProcessBlock);
                engineTimes.push_back(wallSeconds() - t0);
            };
            const auto juceBlock = [&] {
                const double t0 = wallSeconds();
                std::optional<juce::ScopedNoDenormals> noDenormals;
                if (kFlushLikeProcessBlock)
                    noDenormals.emplace();
                reverb.processStereo(work.l.data() + start, work.r.data() + start, frames);
                juceTimes.push_back(wallSeconds() - t0);
            };
            if (turn % 2 == 0)
            {
                engineBlock();
                juceBlock();
            }
            else
            {
                juceBlock();
                engineBlock();
            }
        }
        benchmark::DoNotOptimize(out.l.data());
        benchmark::DoNotOptimize(work.l.data());
        benchmark::ClobberMemory();
    }
    const double block = kHostBlock / static_cast<double>(rate);
    state.counters["engine_x_rt"] = block / percentile(engineTimes, kLowPercentile);
    state.counters["juce_x_rt"] = block / percentile(juceTimes, kLowPercentile);
    state.counters["engine_over_juce"] =
        percentile(engineTimes, kLowPercentile) / percentile(juceTimes, kLowPercentile);
    state.counters["median_ratio"] = median(engineTimes) / median(juceTimes);
}

// Host blocks of two engines timed in turns (which goes first alternates),
// so both see the same machine; the ratio of their low-percentile block times.
double interleavedRatio(ManagerCore& a, const Stereo& inA, ManagerCore& b, const Stereo& inB, Stereo& out,
                        int seconds, bool flush)
{
    std::vector<double> timesA, timesB;
    int turn = 0;
    for (int s = 0; s < seconds; ++s)
        for (int start = 0; start < inA.frames(); start += kHostBlock, ++turn)
        {
            const int frames = std::min(kHostBlock, inA.frames() - start);
            const auto timed = [&](ManagerCore& m, const Stereo& in, std::vector<double>& times) {
                const double t0 = wallSeconds();
                renderBlock(m, in, out, start, frames, flush);
                times.push_back(wallSeconds() - t0);
            };
            if (turn % 2 == 0)
            {
                timed(a, inA, timesA);
                timed(b, inB, timesB);
            }
            else
            {
                timed(b, inB, timesB);
                timed(a, inA, timesA);
            }
        }
    return percentile(timesA, kLowPercentile) / percentile(timesB, kLowPercentile);
}

// A burst of noise, then a minute of silence. A second engine runs on noise
// all along as the reference: the decaying engine is timed against it block by
// block during the burst (its steady state) and over the last seconds of the
// silence, and the figure is the second ratio over the first, so neither the
// machine's mood nor the two engines' places in memory count.
void tail(benchmark::State& state, const CornerSet& set, bool flush)
{
    const Stereo noise = makeNoise(kTailRate);
    const Stereo silence(noise.frames());
    Stereo out(noise.frames());
    double steadyRatio = 0.0, tailRatio = 0.0;
    for (auto _ : state)
    {
        auto decaying = makeEngine(kTailRate, set.algo, noise, flush);
        auto reference = makeEngine(kTailRate, set.algo, noise, flush);
        steadyRatio = interleavedRatio(*decaying, noise, *reference, noise, out, kTimedSeconds, flush);
        for (int s = 0; s < kTailSeconds - kTimedSeconds; ++s)
            render(*decaying, silence, out, flush);
        tailRatio = interleavedRatio(*decaying, silence, *reference, noise, out, kTimedSeconds, flush);
        benchmark::DoNotOptimize(out.l.data());
    }
    state.counters["tail_over_steady"] = tailRatio / steadyRatio;
}

// The worst 64-frame block from a switch request until the fade-in is over,
// against the block's real-time budget; the median over several switches
// between the default corners and four other reverbs (multi-tap, room,
// spring, shimmer).
void switchBlock(benchmark::State& state, float rate)
{
    const Stereo noise = makeNoise(rate);
    Stereo out(noise.frames());
    const CornerSet defaults = cornerSets().front();
    const int others[4] = { 3, 0, 2, 6 };
    const double budget = kSwitchBlock / static_cast<double>(rate);
    double worstMedian = 0.0, steadyMedian = 0.0;
    for (auto _ : state)
    {
        auto m = makeEngine(rate, defaults.algo, noise, kFlushLikeProcessBlock);
        int pos = 0;
        const auto block = [&] {
            if (pos + kSwitchBlock > noise.frames())
                pos = 0;
            const double t0 = threadSeconds();
            renderBlock(*m, noise, out, pos, kSwitchBlock, kFlushLikeProcessBlock);
            pos += kSwitchBlock;
            return threadSeconds() - t0;
        };
        std::vector<double> steadyBlocks, worst;
        for (int i = 0; i < 200; ++i)
            steadyBlocks.push_back(block());
        for (int rep = 0; rep < 7; ++rep)
        {
            for (int k = 0; k < 4; ++k)
                m->requestAlgo(k, rep % 2 == 0 ? others[k] : defaults.algo[k]);
            double w = 0.0;
            // About 1000 frames of fade-out, the bottom, 1000 of fade-in, and
            // the clearing of the memories swapped out at the bottom.
            for (int i = 0; i < 3200 / kSwitchBlock; ++i)
                w = std::max(w, block());
            worst.push_back(w);
        }
        steadyMedian = median(steadyBlocks);
        worstMedian = median(worst);
    }
    state.counters["budget_us"] = budget * 1e6;
    state.counters["steady_block_us"] = steadyMedian * 1e6;
    state.counters["worst_block_us"] = worstMedian * 1e6;
    state.counters["worst_over_budget"] = worstMedian / budget;
}

// ---- the table of ratios ----------------------------------------------------

// Shows each case once (the median of repeated cases), keeps its counters and
// prints the figures after the usual console report.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& r : runs)
        {
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!single && !median)
                continue;
            shown.push_back(r);
            counters[r.run_name.function_name] = r.counters;
        }
        if (!shown.empty())
            benchmark::ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        printTable();
    }

private:
    std::optional<double> value(const std::string& name, const std::string& counter) const
    {
        const auto c = counters.find(name);
        if (c == counters.end())
            return std::nullopt;
        const auto v = c->second.find(counter);
        if (v == c->second.end())
            return std::nullopt;
        return static_cast<double>(v->second.value);
    }

    // A value, or a dash where its case did not run (padded to a column in the table).
    static void cell(std::optional<double> v, const char* format, bool column = false)
    {
        if (v)
            std::printf(format, *v);
        else
            std::printf(column ? "%9s" : "%s", "-");
    }

    static const char* verdict(std::optional<double> v, double target, bool atMost)
    {
        if (!v)
            return "not run";
        return (atMost ? *v <= target : *v >= target) ? "met" : "NOT MET";
    }

    void printTable() const
    {
        std::printf("\nAudio seconds per CPU second (x real time), all four corners busy, median of %d:\n%-14s",
                    kRepetitions, "");
        for (float rate : kRates)
            std::printf("%9s", rateName(rate).c_str());
        std::printf("\n");
        for (const CornerSet& set : cornerSets())
        {
            std::printf("%-14s", set.name.c_str());
            for (float rate : kRates)
                cell(value("Engine/" + set.name + "/" + rateName(rate), "x_realtime"), "%9.1f", true);
            std::printf("\n");
        }
        std::printf("%-14s", "juce::Reverb");
        for (float rate : kRates)
            cell(value("JuceReverb/" + rateName(rate), "x_realtime"), "%9.1f", true);
        std::printf("\n%-14s", "DEFAULT/juce");
        for (float rate : kRates)
            cell(value("Paired/DEFAULT/" + rateName(rate), "engine_over_juce"), "%9.2f", true);
        std::printf("   (time per frame, blocks in turns)\n\nFigures (ratios from this run):\n");

        const auto perFrame = value("Paired/DEFAULT/48000", "engine_over_juce");
        std::printf("  default set / juce::Reverb, time per frame at 48 kHz: ");
        cell(perFrame, "%.2f");
        std::printf(" (at most 4): %s\n", verdict(perFrame, 4.0, true));

        for (const auto& [rate, target] : { std::pair { 48000.0f, 20.0 }, std::pair { 192000.0f, 5.0 } })
        {
            std::optional<double> worst;
            std::string worstName = "-";
            for (int a = 0; a < kNumAlgos; ++a)
                if (const auto v = value(std::string("Engine/") + kAlgoNames[a] + "/" + rateName(rate), "x_realtime"))
                    if (!worst || *v < *worst)
                    {
                        worst = v;
                        worstName = kAlgoNames[a];
                    }
            std::printf("  worst single algorithm at %s Hz: %s ", rateName(rate).c_str(), worstName.c_str());
            cell(worst, "%.1f");
            std::printf(" x real time (at least %.0f): %s\n", target, verdict(worst, target, false));
        }

        for (const char* mode : { "flushed", "kept" })
        {
            std::optional<double> worst;
            std::string worstName = "-";
            for (const CornerSet& set : cornerSets())
                if (const auto v = value("Tail/" + set.name + "/" + mode, "tail_over_steady"))
                    if (!worst || *v > *worst)
                    {
                        worst = v;
                        worstName = set.name;
                    }
            std::optional<double> percent;
            if (worst)
                percent = (*worst - 1.0) * 100.0;
            std::printf("  tail, last %d s of %d s silence against steady, denormals %s, worst %s: ", kTimedSeconds,
                        kTailSeconds, mode, worstName.c_str());
            cell(percent, "%+.1f %%");
            if (std::string(mode) == "flushed")
                std::printf(" (at most +5 %%): %s\n", verdict(percent, 5.0, true));
            else
                std::printf(" (without the flush in processBlock)\n");
        }

        for (float rate : { 48000.0f, 192000.0f })
        {
            const std::string name = "Switch/" + rateName(rate);
            std::printf("  switch at %s Hz, worst 64-frame block / its budget: ", rateName(rate).c_str());
            cell(value(name, "worst_over_budget"), "%.2f");
            std::printf(" (worst ");
            cell(value(name, "worst_block_us"), "%.0f");
            std::printf(" us, steady ");
            cell(value(name, "steady_block_us"), "%.0f");
            std::printf(" us, budget ");
            cell(value(name, "budget_us"), "%.0f");
            std::printf(" us)\n");
        }
        std::fflush(stdout);
    }

    std::map<std::string, benchmark::UserCounters> counters;
};
} // namespace

int main(int argc, char** argv)
{
    for (float rate : kRates)
    {
        for (const CornerSet& set : cornerSets())
            benchmark::RegisterBenchmark(("Engine/" + set.name + "/" + rateName(rate)).c_str(),
                                         [set, rate](benchmark::State& s) { engineRate(s, set, rate); })
                ->Repetitions(kRepetitions)
                ->DisplayAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JuceReverb/" + rateName(rate)).c_str(),
                                     [rate](benchmark::State& s) { juceRate(s, rate); })
            ->Repetitions(kRepetitions)
            ->DisplayAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        const CornerSet defaults = cornerSets().front();
        benchmark::RegisterBenchmark(("Paired/DEFAULT/" + rateName(rate)).c_str(),
                                     [defaults, rate](benchmark::State& s) { pairedWithJuce(s, defaults, rate); })
            ->MinTime(3.0)
            ->Unit(benchmark::kMillisecond);
    }
    for (const CornerSet& set : cornerSets())
        for (const bool flush : { true, false })
            benchmark::RegisterBenchmark(("Tail/" + set.name + (flush ? "/flushed" : "/kept")).c_str(),
                                         [set, flush](benchmark::State& s) { tail(s, set, flush); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    for (float rate : { 48000.0f, 192000.0f })
        benchmark::RegisterBenchmark(("Switch/" + rateName(rate)).c_str(),
                                     [rate](benchmark::State& s) { switchBlock(s, rate); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
