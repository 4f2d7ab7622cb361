// WAV and FLAC decoding, damaged files of both, and sounds of other rates
// brought to the device rate by the resampler.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "sound/flac_mem_reader.h"
#include "sound/sound_decoder.h"
#include "sound/wav_mem_reader.h"
#include "sound_test_util.h"

namespace {

using namespace snd;
using soundtest::Fixture;
using soundtest::Frequency;

constexpr double kPi = 3.14159265358979323846;

// Reads everything a decoder gives, from an exact-size heap copy (so a
// read outside the data is caught), in reads of `piece` bytes.
template <class Reader>
std::vector<int16_t> ReadAll(Reader& r, uint32_t piece = 4000) {
    std::vector<int16_t> out;
    std::vector<uint8_t> buf(piece);
    for (int guard = 0; guard < 1000000; ++guard) {
        uint32_t n = r.Read(buf.data(), piece);
        if (n == 0) break;
        EXPECT_EQ(n % (2 * r.Channels()), 0u);
        size_t at = out.size();
        out.resize(at + n / 2);
        std::memcpy(out.data() + at, buf.data(), n);
    }
    return out;
}

std::string FileRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Copy {
    explicit Copy(const std::string& s) : bytes(new uint8_t[s.size() ? s.size() : 1]), size(s.size()) {
        std::memcpy(bytes.get(), s.data(), s.size());
    }
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
};

// Decodes `data` through a fresh decoder of its detected format at its
// own rate; `opened` says whether Open succeeded.
std::vector<int16_t> Decode(const std::string& data, bool* opened, int* channels = nullptr,
                            uint32_t piece = 4000) {
    Copy c(data);
    auto d = SoundDecoderNew(SoundFormatDetect(c.bytes.get(), c.size));
    *opened = d && d->Open(c.bytes.get(), c.size);
    if (!*opened) return {};
    if (channels) *channels = d->Channels();
    std::vector<int16_t> out = ReadAll(*d, piece);
    EXPECT_EQ(d->Read(reinterpret_cast<uint8_t*>(out.data()), 4), 0u);  // stays at the end
    d->Close();
    d->Close();
    return out;
}

// Frame i of the fixtures' tone: 440 Hz left, 660 Hz right, amplitude 0.5.
double Tone(int channel, size_t i, double rate = 44100) {
    const double f = channel == 0 ? 440.0 : 660.0;
    return 0.5 * 32767.0 * std::sin(2 * kPi * f * static_cast<double>(i) / rate);
}

TEST(SoundFormats, EveryWavCodingAndFlacDepthDecodesToTheTone) {
    struct Case {
        const char* file;
        int channels;
        double maxError;  // in 16-bit steps
    } cases[] = {
        // 8 bits: half a step of 256 and the 127/128 scale; 24 and 32 bits:
        // rounding twice; ADPCM: after its step size has adapted (from frame 32).
        {"tone_pcm8.wav", 1, 260},     {"tone_pcm16.wav", 2, 1.01},    {"tone_pcm24.wav", 2, 1.5},
        {"tone_pcm32.wav", 2, 1.5},    {"tone_ext24.wav", 1, 1.5},     {"tone_float32.wav", 2, 1.01},
        {"tone_float64.wav", 1, 1.01}, {"tone_adpcm.wav", 2, 400},     {"tone_adpcm_mono.wav", 1, 400},
        {"tone16.flac", 2, 1.01},      {"tone24.flac", 1, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string data = Fixture(c.file);
        for (uint32_t piece : {6u, 4000u, 65536u}) {
            bool opened = false;
            int channels = 0;
            std::vector<int16_t> got = Decode(data, &opened, &channels, piece);
            ASSERT_TRUE(opened);
            ASSERT_EQ(channels, c.channels);
            const size_t frames = got.size() / static_cast<size_t>(channels);
            // 0.25 s; IMA ADPCM's last block is filled to whole groups of 8.
            EXPECT_GE(frames, 11025u);
            EXPECT_LE(frames, 11025u + 7);
            double worst = 0, sq = 0;
            for (size_t i = 0; i < 11025; ++i) {
                for (int ch = 0; ch < channels; ++ch) {
                    double e = std::abs(got[i * channels + ch] - Tone(ch, i));
                    if (i >= 32) worst = std::max(worst, e);
                    sq += e * e;
                }
            }
            EXPECT_LE(worst, c.maxError);
            // ADPCM: the error stays small on average too (about 1 % of the tone).
            EXPECT_LT(std::sqrt(sq / (11025.0 * channels)), 200.0);
        }
    }
}

TEST(SoundFormats, FilesOfAnotherEncoderDecode) {
    // The fuzzers' seeds, written by sox: other layouts (extensible 24-bit,
    // a "fact" chunk, sox's own ADPCM blocks) than the fixtures'.
    struct Case {
        const char* file;
        int channels;
        uint32_t rate;
        size_t frames;  // at least; ADPCM may fill its last block
        double freq;
    } cases[] = {
        {"wav/pcm16_mono_22050.wav", 1, 22050, 1102, 440},  {"wav/pcm8_stereo_11025.wav", 2, 11025, 551, 440},
        {"wav/pcm24_stereo_48000.wav", 2, 48000, 960, 1000}, {"wav/float32_mono.wav", 1, 44100, 1323, 440},
        {"wav/adpcm_stereo_22050.wav", 2, 22050, 2205, 440}, {"wav/adpcm_mono_8000.wav", 1, 8000, 1600, 300},
        {"flac/stereo16.flac", 2, 44100, 2205, 440},         {"flac/mono24_96000.flac", 1, 96000, 2880, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Copy data(FileRead(std::string(BF_SOURCE_DIR) + "/fuzz/seeds/" + c.file));
        auto d = SoundDecoderNew(SoundFormatDetect(data.bytes.get(), data.size));
        ASSERT_TRUE(d && d->Open(data.bytes.get(), data.size));
        EXPECT_EQ(d->Channels(), c.channels);
        EXPECT_EQ(d->Rate(), c.rate);
        std::vector<int16_t> got = ReadAll(*d);
        const size_t frames = got.size() / static_cast<size_t>(c.channels);
        EXPECT_GE(frames, c.frames);
        EXPECT_LE(frames, c.frames + 1100);
        EXPECT_NEAR(Frequency(got, c.channels, 0, c.frames, c.rate), c.freq, c.freq * 0.02);
    }
}

// ---- damaged WAV files

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Chunk(const char* id, const std::string& body, int64_t sizeField = -1) {
    std::string c = std::string(id, 4) + Le32(sizeField < 0 ? static_cast<uint32_t>(body.size())
                                                           : static_cast<uint32_t>(sizeField)) + body;
    if (body.size() & 1) c.push_back('\0');
    return c;
}
std::string Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t align, uint32_t bits,
                const std::string& extra = "") {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits) + extra;
}
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

TEST(SoundFormats, DamagedOrUnsupportedWavFilesAreRefused) {
    const std::string pcm(400, '\x10');
    const std::string good = Chunk("fmt ", Fmt(1, 2, 22050, 4, 16));
    std::string guid(16, '\0');
    guid[0] = 1;  // PCM, but not the shared tail
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"not RIFF", "RIFX" + Riff(good + Chunk("data", pcm)).substr(4)},
        {"no fmt", Riff(Chunk("data", pcm))},
        {"data before fmt", Riff(Chunk("data", pcm) + good)},
        {"two fmt chunks", Riff(good + good + Chunk("data", pcm))},
        {"no data", Riff(good)},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 4, 16).substr(0, 14)) + Chunk("data", pcm))},
        {"0 channels", Riff(Chunk("fmt ", Fmt(1, 0, 22050, 4, 16)) + Chunk("data", pcm))},
        {"3 channels", Riff(Chunk("fmt ", Fmt(1, 3, 22050, 6, 16)) + Chunk("data", pcm))},
        {"65535 channels", Riff(Chunk("fmt ", Fmt(1, 65535, 22050, 65534, 16)) + Chunk("data", pcm))},
        {"rate 0", Riff(Chunk("fmt ", Fmt(1, 2, 0, 4, 16)) + Chunk("data", pcm))},
        {"rate 999", Riff(Chunk("fmt ", Fmt(1, 2, 999, 4, 16)) + Chunk("data", pcm))},
        {"rate 4000000000", Riff(Chunk("fmt ", Fmt(1, 2, 4000000000u, 4, 16)) + Chunk("data", pcm))},
        {"block align 2 for 16-bit stereo", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 2, 16)) + Chunk("data", pcm))},
        {"block align 65535", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 65535, 16)) + Chunk("data", pcm))},
        {"12-bit PCM", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 2, 12)) + Chunk("data", pcm))},
        {"16-bit float", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 2, 16)) + Chunk("data", pcm))},
        {"A-law", Riff(Chunk("fmt ", Fmt(6, 1, 22050, 1, 8)) + Chunk("data", pcm))},
        {"ADPCM block no bigger than its header", Riff(Chunk("fmt ", Fmt(0x11, 1, 22050, 4, 4)) + Chunk("data", pcm))},
        {"ADPCM block of part of a group", Riff(Chunk("fmt ", Fmt(0x11, 1, 22050, 7, 4)) + Chunk("data", pcm))},
        {"ADPCM frames per block disagree",
         Riff(Chunk("fmt ", Fmt(0x11, 1, 22050, 256, 4, Le16(2) + Le16(500))) + Chunk("data", pcm))},
        {"fmt extension past its chunk", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 4, 16, Le16(100))) + Chunk("data", pcm))},
        {"extensible of another kind",
         Riff(Chunk("fmt ", Fmt(0xFFFE, 2, 22050, 4, 16, Le16(22) + Le16(16) + Le32(3) + guid)) + Chunk("data", pcm))},
        {"data longer than the file", Riff(good + Chunk("data", pcm, 100000))},
        {"data size 0xFFFFFFFF", Riff(good + Chunk("data", pcm, 0xFFFFFFFFu))},
        {"chunk longer than the file", Riff(good + Chunk("LIST", "abc", 0xFFFFFFF0u) + Chunk("data", pcm))},
        {"cut in a chunk header", Riff(good + Chunk("data", pcm)).substr(0, 12 + good.size() + 5)},
    };
    for (const Case& c : cases) {
        Copy copy(c.file);
        WavMemReader r;
        EXPECT_FALSE(r.Open(copy.bytes.get(), copy.size)) << c.what;
        std::vector<uint8_t> pcmOut;
        bool stereo = false;
        EXPECT_FALSE(SoundDecodeAll(copy.bytes.get(), copy.size, 44100, &pcmOut, &stereo)) << c.what;
    }
    // A real file cut anywhere short of its end is refused: the data chunk
    // then runs past the end.
    const std::string real = Fixture("tone_pcm16.wav");
    for (size_t cut = 0; cut < real.size(); cut += (cut < 200 ? 1 : 97)) {
        Copy copy(real.substr(0, cut));
        WavMemReader r;
        EXPECT_FALSE(r.Open(copy.bytes.get(), copy.size)) << cut;
    }
}

TEST(SoundFormats, WavLeniencyKeepsWhatIsWhole) {
    bool opened = false;
    // The pad byte after an odd data chunk may be missing at the very end;
    // a wrong RIFF size is ignored; a partial frame at the end is dropped.
    const std::string odd = Fixture("tone_pcm8.wav");
    ASSERT_EQ(odd.back(), '\0');
    EXPECT_EQ(Decode(odd.substr(0, odd.size() - 1), &opened).size(), 11025u);
    EXPECT_TRUE(opened);
    std::string riffSize = Fixture("tone_pcm16.wav");
    riffSize.replace(4, 4, Le32(0));
    EXPECT_EQ(Decode(riffSize, &opened).size(), 2 * 11025u);
    const std::string partial = Riff(Chunk("fmt ", Fmt(1, 2, 22050, 4, 16)) + Chunk("data", std::string(403, '\x01')));
    EXPECT_EQ(Decode(partial, &opened).size(), 2 * 100u);
    // A damaged ADPCM block header (step index past 88) ends the sound there.
    std::string adpcm = Fixture("tone_adpcm_mono.wav");
    const size_t data = adpcm.find("data") + 8;
    adpcm[data + 256 + 2] = static_cast<char>(89);  // the second block
    EXPECT_EQ(Decode(adpcm, &opened).size(), 505u);
}

// ---- damaged FLAC files

TEST(SoundFormats, DamagedFlacIsRefusedOrEndsCleanly) {
    const std::string good = Fixture("tone16.flac");
    bool opened = false;
    const std::vector<int16_t> full = Decode(good, &opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(full.size(), 2 * 11025u);
    // STREAMINFO: bytes 18..20 hold the rate (20 bits), channels - 1 (3) and
    // bits - 1 (5 bits, its high bit last in byte 20).
    struct Case {
        const char* what;
        size_t at;
        uint8_t andMask, orBits;
    } refused[] = {
        {"6 channels", 20, 0xF1, 5 << 1},
        {"rate 0", 18, 0x00, 0x00},
        {"no marker", 0, 0x00, 'F'},
    };
    for (const Case& c : refused) {
        std::string bad = good;
        bad[c.at] = static_cast<char>((static_cast<uint8_t>(bad[c.at]) & c.andMask) | c.orBits);
        if (c.at == 18) {  // the rest of the 20 bits of the rate
            bad[19] = 0;
            bad[20] = static_cast<char>(static_cast<uint8_t>(bad[20]) & 0x0F);
        }
        Decode(bad, &opened);
        EXPECT_FALSE(opened) << c.what;
    }
    // Cut anywhere: refused within the headers, else a prefix of the sound.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 100 ? 1 : 61)) {
        std::vector<int16_t> got = Decode(good.substr(0, cut), &opened);
        if (cut < 42) {
            EXPECT_FALSE(opened) << cut;
        }
        ASSERT_LE(got.size(), full.size()) << cut;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), full.begin())) << cut;
    }
    // Garbage in the frames: the damaged frames are skipped, the rest decodes.
    std::string noisy = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 40; ++i) noisy[i] = static_cast<char>(i * 131);
    std::vector<int16_t> got = Decode(noisy, &opened);
    EXPECT_TRUE(opened);
    EXPECT_GT(got.size(), full.size() / 2);
    EXPECT_LE(got.size(), full.size());
}

// ---- rates

TEST(SoundFormats, SoundsOfOtherRatesComeOutAtTheDeviceRateAndPitch) {
    for (const char* file : {"tone_22050.wav", "tone_22050.ogg", "tone_96000.flac", "tone_48000.ogg"}) {
        SCOPED_TRACE(file);
        Copy c(Fixture(file));
        SoundSource src;
        ASSERT_TRUE(src.Open(c.bytes.get(), c.size, 44100));
        const int ch = src.Channels();
        std::vector<int16_t> got = ReadAll(src, 3002);
        // 0.5 s at 44100 Hz (the converter keeps the length to a frame or so).
        const size_t frames = got.size() / ch;
        EXPECT_NEAR(static_cast<double>(frames), 22050.0, 4.0);
        EXPECT_NEAR(Frequency(got, ch, 2000, 20000, 44100), 1000.0, 2.0);
        // Reopening starts over with the same output.
        ASSERT_TRUE(src.Open(c.bytes.get(), c.size, 44100));
        EXPECT_EQ(ReadAll(src, 999), got);
    }
}

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Energy above `cutHz` against all the energy, in dB, of a Hann-windowed
// spectrum of `s` (mono) at `rate`.
double EnergyAboveDb(const std::vector<int16_t>& s, double rate, double cutHz) {
    size_t n = 1;
    while (n < s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i) {
        a[i] = s[i] * (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(s.size())));
    }
    Fft(a);
    double above = 0, all = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        double e = std::norm(a[k]);
        all += e;
        if (static_cast<double>(k) * rate / static_cast<double>(n) > cutHz) above += e;
    }
    return 10 * std::log10(above / all);
}

TEST(SoundFormats, ASweepUpsampledHasNoImagesAboveTheSourceBand) {
    // A 20 Hz to 10 kHz sweep at 22050 Hz, converted to 48000 Hz: whatever
    // lies above 11025 Hz would be images of the source band.
    Copy c(Fixture("sweep_22050.wav"));
    SoundSource src;
    ASSERT_TRUE(src.Open(c.bytes.get(), c.size, 48000));
    std::vector<int16_t> got = ReadAll(src);
    ASSERT_NEAR(static_cast<double>(got.size()), 96000.0, 4.0);
    const double db = EnergyAboveDb(got, 48000, 11025);
    std::printf("sweep 22050 -> 48000 Hz, sinc: energy above 11025 Hz %.1f dB\n", db);
    EXPECT_LT(db, -60.0);
    // The mixer's linear interpolation, for comparison, leaves images that
    // can be heard: the reason sounds are converted before they play.
    WavMemReader wav;
    ASSERT_TRUE(wav.Open(c.bytes.get(), c.size));
    std::vector<int16_t> in = ReadAll(wav), linear;
    for (size_t i = 0; i * 22050 / 48000 + 1 < in.size(); ++i) {
        double x = static_cast<double>(i) * 22050.0 / 48000.0;
        size_t k = static_cast<size_t>(x);
        linear.push_back(static_cast<int16_t>(std::lround(in[k] + (x - k) * (in[k + 1] - in[k]))));
    }
    const double linearDb = EnergyAboveDb(linear, 48000, 11025);
    std::printf("sweep 22050 -> 48000 Hz, linear: energy above 11025 Hz %.1f dB\n", linearDb);
    EXPECT_GT(linearDb, db + 20);
}

TEST(SoundFormats, FormatsAreToldByTheirFirstBytes) {
    struct Case {
        std::string head;
        SoundFormat format;
    } cases[] = {
        {"OggS....", SoundFormat::kOgg},          {"fLaC....", SoundFormat::kFlac},
        {std::string("RIFF\1\0\0\0WAVE", 12), SoundFormat::kWav},
        {std::string("RIFF\1\0\0\0AVI ", 12), SoundFormat::kUnknown},
        {"RIFF", SoundFormat::kUnknown},          {"ID3\4", SoundFormat::kUnknown},
        {"", SoundFormat::kUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundFormatDetect(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.format)
            << c.head;
    }
    SoundSource src;
    const std::string junk(100, 'x');
    EXPECT_FALSE(src.Open(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), 44100));
    EXPECT_EQ(src.Read(nullptr, 100), 0u);
}

}  // namespace
