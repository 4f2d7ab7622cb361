// sndfixture: writes the short sound files that tests and the demo game
// use, so no binary sound data is kept in the source tree.
//
//   sndfixture ogg OUT.ogg [--channels N] [--rate HZ] [--seconds S]
//                          [--freq HZ] [--amp A] [--quality Q]
//                          [--shape sine|click|chord|sweep] [--serial N]
//   sndfixture wav OUT.wav [the signal options of ogg] [--coding C]
//                          (C: pcm8 pcm16 pcm24 pcm32 ext24 float32 float64 adpcm)
//   sndfixture flac OUT.flac [the signal options of ogg] [--bits 16|24]
//   sndfixture xm OUT.xm [--rows N] [--speed-zero-end] [--note N]
//   sndfixture it OUT.it [--rows N] [--note N]
//   sndfixture batch LIST.txt OUTDIR
//
// A batch list holds one command per line without the program name, the
// output named relative to OUTDIR ("ogg Click.ogg --shape click"); blank
// lines and lines starting with '#' are skipped.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

const char kUsage[] =
    "usage: sndfixture ogg OUT.ogg [--channels N] [--rate HZ] [--seconds S] [--freq HZ]\n"
    "                  [--amp A] [--quality Q] [--shape sine|click|chord|sweep] [--serial N]\n"
    "       sndfixture wav OUT.wav [signal options as for ogg] [--coding pcm8|pcm16|pcm24|pcm32|\n"
    "                  ext24|float32|float64|adpcm]\n"
    "       sndfixture flac OUT.flac [signal options as for ogg] [--bits 16|24]\n"
    "       sndfixture xm OUT.xm [--rows N] [--speed-zero-end] [--note N]\n"
    "       sndfixture it OUT.it [--rows N] [--note N]\n"
    "       sndfixture batch LIST.txt OUTDIR\n";

bool Number(const std::string& text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Writes through a temporary name so a failed run leaves no half file.
bool FileWrite(const std::string& path, const std::string& data, std::string* why) {
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        *why = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

bool Run(const std::vector<std::string>& a, const std::string& outDir, std::string* why) {
    if (a.size() < 2) {
        *why = "missing output file";
        return false;
    }
    const std::string& kind = a[0];
    const std::string out = outDir.empty() ? a[1] : outDir + "/" + a[1];
    sndfixture::OggSpec ogg;
    sndfixture::TrackerSpec tracker;
    for (size_t i = 2; i < a.size(); ++i) {
        const std::string& opt = a[i];
        if (opt == "--speed-zero-end") {
            tracker.speedZeroEnd = true;
            continue;
        }
        if (i + 1 >= a.size()) {
            *why = "option " + opt + " needs a value";
            return false;
        }
        const std::string& value = a[++i];
        double v = 0;
        bool numeric = Number(value, &v);
        if (opt == "--shape") {
            if (value != "sine" && value != "click" && value != "chord" && value != "sweep") {
                *why = "unknown shape " + value;
                return false;
            }
            ogg.shape = value;
        } else if (opt == "--coding") {
            ogg.wavCoding = value;
        } else if (!numeric) {
            *why = "option " + opt + " needs a number, not " + value;
            return false;
        } else if (opt == "--channels") {
            ogg.channels = static_cast<int>(v);
        } else if (opt == "--rate") {
            ogg.rate = static_cast<long>(v);
        } else if (opt == "--seconds") {
            ogg.seconds = v;
        } else if (opt == "--freq") {
            ogg.freq = v;
        } else if (opt == "--amp") {
            ogg.amp = v;
        } else if (opt == "--serial") {
            ogg.serial = static_cast<long>(v);
        } else if (opt == "--quality") {
            ogg.quality = static_cast<float>(v);
        } else if (opt == "--bits") {
            ogg.flacBits = static_cast<int>(v);
        } else if (opt == "--rows" && v >= 1 && v <= 256) {
            tracker.rows = static_cast<int>(v);
        } else if (opt == "--note" && v >= 1 && v <= 84) {
            tracker.note = static_cast<int>(v);
        } else {
            *why = "unknown or out-of-range option " + opt;
            return false;
        }
    }
    std::string data;
    if (kind == "ogg") {
        if (!sndfixture::OggWrite(ogg, &data, why)) return false;
    } else if (kind == "wav") {
        if (!sndfixture::WavWrite(ogg, &data, why)) return false;
    } else if (kind == "flac") {
        if (!sndfixture::FlacWrite(ogg, &data, why)) return false;
    } else if (kind == "xm") {
        data = sndfixture::XmWrite(tracker);
    } else if (kind == "it") {
        data = sndfixture::ItWrite(tracker);
    } else {
        *why = "unknown kind " + kind;
        return false;
    }
    return FileWrite(out, data, why);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string why;
    if (args[0] == "batch") {
        if (args.size() != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::ifstream list(args[1]);
        if (!list) {
            std::fprintf(stderr, "sndfixture: cannot read %s\n", args[1].c_str());
            return 1;
        }
        std::string line;
        for (int n = 1; std::getline(list, line); ++n) {
            std::vector<std::string> w = Words(line);
            if (w.empty() || w[0][0] == '#') continue;
            if (!Run(w, args[2], &why)) {
                std::fprintf(stderr, "sndfixture: %s:%d: %s\n", args[1].c_str(), n, why.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (!Run(args, "", &why)) {
        std::fprintf(stderr, "sndfixture: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
