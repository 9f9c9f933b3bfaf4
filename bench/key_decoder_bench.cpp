// The key decoder's time per input byte on the kinds of input a terminal sends: typed text, the
// legacy sequences of editing and function keys, the keyboard protocol's presses and releases,
// and a long bracketed paste. Figures only: the run always succeeds.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "terminal/key_decoder.hpp"

namespace talmeron {
namespace {

// Builds four inputs of at least 64 KiB by repeating a short unit, and times a decoder turning
// each into events. Whole units are appended, so no input is cut off in the middle of a sequence.
// Each input is a function-local static, built on first use and shared by later runs, and decode
// receives it ready made, outside the timing loop.
std::string repeated(const std::string& unit, std::size_t at_least) {
    std::string bytes;
    while (bytes.size() < at_least) {
        bytes += unit;
    }
    return bytes;
}

constexpr std::size_t input_size = 64 * 1024;

const std::string& typed_text() {
    static const std::string bytes =
        repeated("ENTER 30 0 N 23.5 \xc3\xa9\xc2\xbd\r\x7f\x01\x0b", input_size);
    return bytes;
}

const std::string& legacy_keys() {
    static const std::string bytes = repeated("\x1b[A\x1b[1;5D\x1b[3~\x1bOP\x1b[15;2~\x1b[H"
                                              "\x1b[6;5~\x1b[Z\x1b[1;3S\x1b[24~",
                                              input_size);
    return bytes;
}

const std::string& keyboard_protocol() {
    static const std::string bytes =
        repeated("\x1b[57442u\x1b[97;5u\x1b[57442;5:3u\x1b[97;1:3u\x1b[52u\x1b[52;1:3u"
                 "\x1b[57441u\x1b[97;2;65u\x1b[97;2:3u\x1b[57441;2:3u\x1b[A\x1b[1;1:3A"
                 "\x1b[57362;5u\x1b[57361;5:3u",
                 input_size);
    return bytes;
}

const std::string& bracketed_paste() {
    // The repeated unit holds "\x1b[201x", which differs from the end marker only in its last
    // byte, so the decoder keeps meeting near misses before the one real end.
    static const std::string bytes =
        "\x1b[200~" + repeated("30 0 N\r\n23.5\t\xc3\xa9 \x1b[201x ", input_size) + "\x1b[201~";
    return bytes;
}

void decode(benchmark::State& state, const std::string& bytes) {
    std::vector<KeyEvent> events;
    // Room for one event per byte, so that up to that number the vector does not grow while being
    // timed.
    events.reserve(bytes.size());
    for (auto _ : state) {
        // A fresh decoder each time keeps state from one pass out of the next, while clear() keeps
        // the vector's capacity.
        KeyDecoder decoder;
        events.clear();
        decoder.feed(bytes, events);
        decoder.time_out(events);
        benchmark::DoNotOptimize(events.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // The rate is bytes per second, and kInvert turns it into seconds per byte: 1e8 bytes per
    // second become 1e-8, which the console shows as 10n.
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(bytes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(decode, typed_text, typed_text());
BENCHMARK_CAPTURE(decode, legacy_keys, legacy_keys());
BENCHMARK_CAPTURE(decode, keyboard_protocol, keyboard_protocol());
BENCHMARK_CAPTURE(decode, bracketed_paste, bracketed_paste());

} // namespace
} // namespace talmeron

BENCHMARK_MAIN();
