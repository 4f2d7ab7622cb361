// Sound: the mixer's cost for a busy scene, 64 voices of a 22050 Hz WAV
// effect into a 48000 Hz device, Ogg decoding against libvorbisfile, and
// the refill thread's timing under a busy frame loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "sound/mixer.h"
#include "sound/ogg_mem_reader.h"
#include "sound/snd_device.h"
#include "sound/sound_decoder.h"

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::string(BF_SOUND_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::unique_ptr<snd::MixBuffer> Buffer(snd::Mixer& m, int channels, uint32_t frames, int seed) {
    auto b = m.CreateBuffer(snd::BufferFormat{static_cast<uint16_t>(channels), snd::kMixRate},
                            frames * 2 * channels);
    void *p1, *p2;
    uint32_t n1, n2;
    b->Lock(0, 0, &p1, &n1, &p2, &n2, true);
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = static_cast<int16_t>(std::sin((i + seed) * 0.03) * 8000);
    b->Unlock();
    return b;
}

// 64 effect voices (one in four resampled, all with their own volume and
// pan) and two looping stereo stream buffers, mixed in blocks of 1024
// frames as the audio callback does. cpu_percent: CPU time per second of
// sound, in percent of one core.
void BM_Mixer64VoicesTwoStreams(benchmark::State& state) {
    snd::Mixer m;
    std::vector<std::unique_ptr<snd::MixBuffer>> voices;
    for (int i = 0; i < 64; ++i) {
        auto b = Buffer(m, i % 8 == 0 ? 2 : 1, 44100, i);
        b->SetVolume(-(i * 37) % 2000);
        b->SetPan((i * 311) % 4000 - 2000);
        if (i % 4 == 0) b->SetFrequency(22050 + i * 500);
        b->Play(true);
        voices.push_back(std::move(b));
    }
    for (int i = 0; i < 2; ++i) {
        auto s = Buffer(m, 2, snd::kStreamBytes / 4, 1000 + i);
        s->Play(true);
        voices.push_back(std::move(s));
    }
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        m.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound / 100, inverted as a rate: CPU per second of sound in %.
    state.counters["cpu_percent"] = benchmark::Counter(
        1024.0 / snd::kMixRate * static_cast<double>(state.iterations()) / 100.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mixer64VoicesTwoStreams);

// 64 voices of one 22050 Hz mono WAV effect (half a second, looping, each
// with its own volume and pan, duplicates sharing the data as a sample
// buffer's voices do) mixed by a 48000 Hz mixer in blocks of 1024 frames.
// "converted": the effect was brought to 48000 Hz by the sinc converter
// when it was loaded, so the mixer copies at its own rate; "linear": the
// effect kept 22050 Hz and the mixer interpolates. cpu_percent: CPU time
// per second of sound, in percent of one core.
void Mixer64WavVoices(benchmark::State& state, bool converted) {
    const uint32_t deviceRate = 48000;
    const std::string wav = Fixture("tone_22050.wav");
    const auto* bytes = reinterpret_cast<const uint8_t*>(wav.data());
    std::vector<uint8_t> pcm;
    bool stereo = false;
    if (!snd::SoundDecodeAll(bytes, wav.size(), converted ? deviceRate : 22050, &pcm, &stereo) || stereo) {
        state.SkipWithError("tone_22050.wav did not decode");
        return;
    }
    snd::Mixer m(deviceRate);
    auto first = m.CreateBuffer(snd::BufferFormat{1, converted ? deviceRate : 22050},
                                static_cast<uint32_t>(pcm.size()));
    void *p1, *p2;
    uint32_t n1, n2;
    first->Lock(0, 0, &p1, &n1, &p2, &n2, true);
    std::memcpy(p1, pcm.data(), n1);
    first->Unlock();
    std::vector<std::unique_ptr<snd::MixBuffer>> voices;
    for (int i = 0; i < 64; ++i) {
        auto b = i == 0 ? std::move(first) : m.Duplicate(*voices[0]);
        b->SetVolume(-(i * 37) % 2000);
        b->SetPan((i * 311) % 4000 - 2000);
        b->SetCurrentPosition(static_cast<uint32_t>(i * 331 * 2) % b->Size());
        b->Play(true);
        voices.push_back(std::move(b));
    }
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        m.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_percent"] = benchmark::Counter(
        1024.0 / deviceRate * static_cast<double>(state.iterations()) / 100.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_Mixer64WavVoices22050To48000Converted(benchmark::State& state) { Mixer64WavVoices(state, true); }
void BM_Mixer64WavVoices22050To48000Linear(benchmark::State& state) { Mixer64WavVoices(state, false); }
BENCHMARK(BM_Mixer64WavVoices22050To48000Converted);
BENCHMARK(BM_Mixer64WavVoices22050To48000Linear);

// Loading that effect: WAV decoding and the sinc conversion to 48000 Hz,
// done once at BuffMake. x_realtime: seconds of sound per second of CPU.
void BM_WavLoadConverted22050To48000(benchmark::State& state) {
    const std::string wav = Fixture("tone_22050.wav");
    std::vector<uint8_t> pcm;
    bool stereo = false;
    double seconds = 0;
    for (auto _ : state) {
        snd::SoundDecodeAll(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), 48000, &pcm, &stereo);
        seconds += static_cast<double>(pcm.size()) / 2.0 / 48000.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WavLoadConverted22050To48000);

// Decoding a 3-second stereo file whole; x_realtime: seconds of sound per
// second of CPU.
void BM_OggDecodeEngine(benchmark::State& state) {
    const std::string data = Fixture("long_stereo.ogg");
    std::vector<uint8_t> buf(16384);
    double seconds = 0;
    for (auto _ : state) {
        snd::OggMemReader r;
        r.Open(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        uint64_t bytes = 0;
        while (uint32_t n = r.Read(buf.data(), static_cast<uint32_t>(buf.size()))) bytes += n;
        seconds += static_cast<double>(bytes) / 4.0 / snd::kMixRate;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecodeEngine);

struct Memory {
    const std::string* data;
    size_t at = 0;
};

size_t MemRead(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    size_t n = std::min(size * count, m->data->size() - m->at);
    std::memcpy(dst, m->data->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

void BM_OggDecodeVorbisfile(benchmark::State& state) {
    const std::string data = Fixture("long_stereo.ogg");
    std::vector<char> buf(16384);
    double seconds = 0;
    for (auto _ : state) {
        Memory m{&data};
        OggVorbis_File vf;
        ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, nullptr, nullptr, nullptr});
        int section = 0;
        uint64_t bytes = 0;
        long n;
        while ((n = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, &section)) > 0) bytes += n;
        ov_clear(&vf);
        seconds += static_cast<double>(bytes) / 4.0 / snd::kMixRate;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecodeVorbisfile);

// Two looping Ogg streams refilled by the thread through the null output
// while this thread runs a busy frame loop for two seconds: max_gap_ms is
// the longest time between two refill walks (the period is 20 ms).
struct LoopingOgg {
    const std::string* data = nullptr;
    snd::OggMemReader reader;
    static bool Produce(uint8_t* dst, uint32_t* bytes, void* ctx) {
        auto* s = static_cast<LoopingOgg*>(ctx);
        uint32_t n = s->reader.Read(dst, *bytes);
        if (n == 0) s->reader.Open(reinterpret_cast<const uint8_t*>(s->data->data()), s->data->size());
        *bytes = n;
        return true;
    }
};

void BM_RefillGapUnderBusyFrameLoop(benchmark::State& state) {
    setenv("BRACKENFOLD_AUDIO", "null", 1);
    const std::string data = Fixture("long_stereo.ogg");
    for (auto _ : state) {
        snd::SndInit();
        LoopingOgg a, b;
        a.data = b.data = &data;
        a.reader.Open(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        b.reader.Open(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        snd::SndStream sa, sb;
        snd::SndStreamMake(sa, true);
        snd::SndStreamMake(sb, true);
        snd::SndStreamStart(sa, LoopingOgg::Produce, &a, 128, 128, 0);
        snd::SndStreamStart(sb, LoopingOgg::Produce, &b, 128, 128, 0);
        snd::SndRefillStatsReset();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        volatile double sink = 0;
        while (std::chrono::steady_clock::now() < end) {
            for (int i = 0; i < 20000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
        }
        snd::SndRefillStats stats = snd::SndRefillStatsGet();
        snd::SndStreamFree(sa);
        snd::SndStreamFree(sb);
        snd::SndFInit();
        state.counters["max_gap_ms"] = static_cast<double>(stats.maxGapUs) / 1000.0;
        state.counters["walks"] = static_cast<double>(stats.walks);
    }
}
BENCHMARK(BM_RefillGapUnderBusyFrameLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
