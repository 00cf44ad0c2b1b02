// Update packages: opening a 16 MB package (decrypting its body into memory) against one
// Blowfish-CBC pass over the same bytes, and extracting a 16 MB deflated entry into memory against
// one plain zlib inflate of the same stream.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Blowfish.h"
#include "services/update/PackageReader.h"
#include "tests/services/support/SafeJovPacker.h"

namespace {

// Times opening and extracting update packages, each beside a baseline that does only the
// underlying cipher or inflate work on the same amount of data. Generators with fixed seeds supply
// the content, and a shared fixture packs it into two temporary files once, before any timed loop
// that uses them. All four benchmarks report throughput over the same uncompressed size, so a
// package figure can be set directly against its baseline.
constexpr std::size_t kSize = 16u << 20;

// A xorshift generator whose low byte becomes the data. The fixed seed gives the same bytes on
// every run and in every call; it must not be zero, since zero would stay zero for ever.
std::string Noise(std::size_t size) {
    std::string data(size, '\0');
    unsigned state = 2463534242u;
    for (char& c : data) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = static_cast<char>(state);
    }
    return data;
}

// Text that deflates to about a third of its size.
std::string Words(std::size_t size) {
    static const char* kWords[] = {"bes\xF6kare ", "v\xE4rd ", "badge ",        "incheckning ", "utcheckning ",
                                   "2026-03-04 ",  "Orvanta ", "reception\r\n", "kiosk ",       "tidpunkt "};
    std::string text;
    // The longest piece is 15 bytes (a 12-byte word and three digits) and the last one starts at
    // size - 1 at the latest, so the text ends at size + 14 at most and never has to reallocate.
    text.reserve(size + 16);
    unsigned state = 88172645u;
    while (text.size() < size) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // Word and number come from the same state, so the number's last digit is the word's
        // index: a state ending in 234 appends "utcheckning 234".
        text += kWords[state % 10];
        text += std::to_string(state % 1000);
    }
    // Cuts the last piece so that the length is exact; the extract and inflate benchmarks rely on
    // it.
    text.resize(size);
    return text;
}

// Holds what the package benchmarks read. The password has its value before the constructor body
// runs, so both packages are written with it.
struct Fixture {
    std::string folder;
    std::string openPath;     // one 16 MB entry stored as it is
    std::string extractPath;  // one 16 MB entry deflated
    std::string deflated;
    std::string password = "benchmark password";
    Fixture() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvanta-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        testpack::Options options;
        options.password = password;
        openPath = folder + "/open.jov";
        testpack::WritePackage(openPath, options, {{"noise.bin", Noise(kSize), testpack::Entry::Form::Raw}});
        extractPath = folder + "/extract.jov";
        const std::string words = Words(kSize);
        // Kept in memory for the zlib baseline, which then needs neither the package nor its
        // password.
        deflated = testpack::Deflate(words);
        testpack::WritePackage(extractPath, options, {{"words.txt", words}});
    }
    // rmdir removes only an empty folder, so the two files have to go first.
    ~Fixture() {
        std::remove(openPath.c_str());
        std::remove(extractPath.c_str());
        ::rmdir(folder.c_str());
    }
};

const Fixture& TheFixture() {
    static const Fixture fixture;
    return fixture;
}

void BM_SafeJovOpen(benchmark::State& state) {
    const Fixture& f = TheFixture();
    services::PackageReader reader;
    for (auto _ : state) {
        const int entries = reader.OpenPackage(f.openPath, f.password, false);
        if (entries != 1) state.SkipWithError("the package did not open");
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_SafeJovOpen)->Unit(benchmark::kMillisecond);

void BM_BlowfishCbcBaseline(benchmark::State& state) {
    // Decrypted in place and never restored: from the second pass on the input is the previous
    // output. Blowfish does the same work whatever the bytes, so the timing holds.
    std::string data = Noise(kSize + 16);
    core::Blowfish cipher;
    // The key is set once, so Blowfish's costly key schedule stays out of the timing. The password
    // repeats the fixture's and should be changed along with it.
    cipher.SetKey(services::PackageKey("benchmark password", services::kDefaultPackageKeyMaterial));
    for (auto _ : state) {
        // Each pass starts the chain again from the package IV.
        core::Blowfish::Block chain = core::Blowfish::FoldIV(services::kDefaultPackageIV);
        cipher.DecryptCbc(chain, reinterpret_cast<std::uint8_t*>(data.data()), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_BlowfishCbcBaseline)->Unit(benchmark::kMillisecond);

void BM_SafeJovExtract(benchmark::State& state) {
    const Fixture& f = TheFixture();
    services::PackageReader reader;
    // Opening stays outside the loop, so only extraction is timed. An error reported before the
    // loop keeps it from running at all.
    if (reader.OpenPackage(f.extractPath, f.password, false) != 1) state.SkipWithError("the package did not open");
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(kSize));
    for (auto _ : state) {
        // Resizing to zero keeps the reserved memory, where clear() would free it and add an
        // allocation to each pass.
        bytes.resize(0);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (reader.ExtractEntryToStream(0, buffer) != static_cast<int>(kSize)) state.SkipWithError("extract failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_SafeJovExtract)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateBaseline(benchmark::State& state) {
    const Fixture& f = TheFixture();
    std::string out(kSize, '\0');
    for (auto _ : state) {
        // uncompress takes the room available in size and overwrites it with the length produced,
        // so it is set anew for each pass.
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(f.deflated.data()),
                       static_cast<uLong>(f.deflated.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the bytes produced, not the compressed ones read, to match the extract benchmark.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_ZlibInflateBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
