// Drives a fuzz target without libFuzzer: replays the seed files, then feeds mutated copies of them
// for a bounded time. The mutation sequence depends only on --seed, so a failing run repeats.
//
//   fuzz_XFuzz [--seeds DIR] [--corpus DIR --corpus-ext EXT... --corpus-sample N] [--seconds S] [--runs N]
//              [--seed K] [--max-len BYTES] [FILE...]
//
// --corpus adds an evenly spread sample of N files with the given extensions, found anywhere under DIR
// (in name order, none larger than --max-len), to the seeds. With FILE arguments only those inputs are
// run (to reproduce a crash file).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak: only a sanitizer runtime defines it, and a plain build links without one.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
    std::string seedsDir;
    double seconds = 10;
    long runs = -1;
    unsigned seed = 1;
    size_t maxLen = 64 * 1024;
    std::string corpusDir;
    std::vector<std::string> corpusExtensions;
    size_t corpusSample = 0;
    std::vector<std::string> files;
};

// The input being run, written out when a sanitizer stops the process.
const Bytes* g_current = nullptr;

void SaveCurrentInput() {
    if (!g_current)
        return;
    const char* path = "fuzz-crash.bin";
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(g_current->data(), 1, g_current->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz: the failing input was written to %s\n", path);
    }
}

bool ReadFile(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Tokens that steer text readers into their rarer branches.
constexpr std::string_view kTokens[] = {
    "-1",    "-2",     "0",      "2147483647", "-2147483648", "4294967296", "1e39", "-1e-39", "nan",
    ".",     "[",      "]",      "{",          "}",           "\"",         "\\",   "#",      "<",
    ">",     "/>",     "=",      "'",          "<![CDATA[",   "]]>",        "&amp;", "DEF",   "USE",
    "PROTO", "EXTERNPROTO", "IS", "ROUTE",     "TO",          "IMPORT",     "EXPORT", "AS",   "NULL",
    "TRUE",  "FALSE",  "\n",     " ",          ",",           "\x00",       "\xff",  "0x7fffffff",
};

class Mutator {
public:
    Mutator(unsigned seed, size_t maxLen) : m_rng(seed), m_maxLen(maxLen) {}

    Bytes Mutate(const Bytes& base, const std::vector<Bytes>& pool) {
        Bytes out = base;
        const int steps = 1 + Below(4);
        for (int i = 0; i < steps; ++i)
            MutateOnce(out, pool);
        if (out.size() > m_maxLen)
            out.resize(m_maxLen);
        return out;
    }

private:
    size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(m_rng) : 0; }

    void MutateOnce(Bytes& b, const std::vector<Bytes>& pool) {
        switch (Below(7)) {
        case 0: // flip one bit
            if (!b.empty())
                b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
            break;
        case 1: // random byte
            if (!b.empty())
                b[Below(b.size())] = static_cast<uint8_t>(Below(256));
            break;
        case 2: { // erase a range
            if (b.empty())
                break;
            const size_t at = Below(b.size());
            const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 64));
            b.erase(b.begin() + at, b.begin() + at + n);
            break;
        }
        case 3: { // duplicate a range
            if (b.empty())
                break;
            const size_t at = Below(b.size());
            const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 256));
            const Bytes piece(b.begin() + at, b.begin() + at + n);
            b.insert(b.begin() + Below(b.size() + 1), piece.begin(), piece.end());
            break;
        }
        case 4:
        case 5: { // insert or overwrite with a token
            const std::string_view t = kTokens[Below(std::size(kTokens))];
            const size_t at = Below(b.size() + 1);
            if (Below(2) == 0 || at + t.size() > b.size())
                b.insert(b.begin() + at, t.begin(), t.end());
            else
                std::copy(t.begin(), t.end(), b.begin() + at);
            break;
        }
        default: { // splice in a piece of another input
            if (pool.empty())
                break;
            const Bytes& other = pool[Below(pool.size())];
            if (other.empty())
                break;
            const size_t from = Below(other.size());
            const size_t n = 1 + Below(std::min<size_t>(other.size() - from, 512));
            b.insert(b.begin() + Below(b.size() + 1), other.begin() + from, other.begin() + from + n);
            break;
        }
        }
    }

    std::mt19937 m_rng;
    size_t m_maxLen;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seeds" && hasValue)
            o.seedsDir = argv[++i];
        else if (a == "--seconds" && hasValue)
            o.seconds = std::atof(argv[++i]);
        else if (a == "--runs" && hasValue)
            o.runs = std::atol(argv[++i]);
        else if (a == "--seed" && hasValue)
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--corpus" && hasValue)
            o.corpusDir = argv[++i];
        else if (a == "--corpus-ext" && hasValue)
            o.corpusExtensions.emplace_back(argv[++i]);
        else if (a == "--corpus-sample" && hasValue)
            o.corpusSample = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--max-len" && hasValue)
            o.maxLen = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "fuzz: unknown option %s\n", argv[i]);
            return false;
        } else
            o.files.emplace_back(a);
    }
    return true;
}

// The sample of a corpus: every file with one of the extensions, in name order, then count of them
// spread evenly over that list. The same corpus gives the same sample on every machine.
std::vector<std::filesystem::path> CorpusSample(const Options& o) {
    namespace fs = std::filesystem;
    std::vector<fs::path> all;
    std::error_code ec;
    if (o.corpusDir.empty() || o.corpusSample == 0 || !fs::is_directory(o.corpusDir, ec))
        return all;
    for (fs::recursive_directory_iterator it(o.corpusDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->file_size(ec) > o.maxLen)
            continue;
        const std::string extension = it->path().extension().string();
        if (std::find(o.corpusExtensions.begin(), o.corpusExtensions.end(), extension) !=
            o.corpusExtensions.end())
            all.push_back(it->path());
    }
    std::sort(all.begin(), all.end());
    if (all.size() <= o.corpusSample)
        return all;
    std::vector<fs::path> sample;
    for (size_t i = 0; i < o.corpusSample; ++i)
        sample.push_back(all[i * all.size() / o.corpusSample]);
    return sample;
}

void Run(const Bytes& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(&SaveCurrentInput);

    if (!options.files.empty()) {
        for (const std::string& file : options.files) {
            Bytes input;
            if (!ReadFile(file, input)) {
                std::fprintf(stderr, "fuzz: cannot read %s\n", file.c_str());
                return 2;
            }
            Run(input);
        }
        std::printf("fuzz: ran %zu given inputs\n", options.files.size());
        return 0;
    }

    std::vector<Bytes> pool{Bytes{}};
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    if (!options.seedsDir.empty() && std::filesystem::is_directory(options.seedsDir, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(options.seedsDir, ec))
            if (entry.is_regular_file())
                paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end()); // same order on every machine
    }
    const std::vector<std::filesystem::path> corpus = CorpusSample(options);
    paths.insert(paths.end(), corpus.begin(), corpus.end());
    for (const auto& path : paths) {
        Bytes input;
        if (ReadFile(path, input))
            pool.push_back(std::move(input));
    }
    for (const Bytes& seed : pool)
        Run(seed);

    Mutator mutator(options.seed, options.maxLen);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, options.seconds));
    long runs = 0;
    while ((options.runs < 0 || runs < options.runs) && std::chrono::steady_clock::now() < deadline) {
        const Bytes input = mutator.Mutate(pool[static_cast<size_t>(runs) % pool.size()], pool);
        Run(input);
        ++runs;
    }
    std::printf("fuzz: %zu seeds, %ld mutated inputs, no failure\n", pool.size(), runs);
    return 0;
}
