// Arbitrary terminal input, read in chunks of any size with time-outs between some of them: the
// decoder must never crash or hang, must hold nothing after a time-out (no sequence, no paste:
// what follows decodes as it would in a new decoder), must give a bounded number of events for
// what it is fed, and must decode the same however the reads fall.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.hpp"

namespace talmeron {
namespace {

// At most: a held Esc and a refused byte before the key a byte starts.
constexpr std::size_t events_per_byte = 2;
constexpr std::size_t events_per_time_out = 2; // Esc Esc

// Keys of every kind, and the start of a paste, which must be read as such after a time-out.
constexpr std::string_view probe = "a\x1b[A\x1b[200~b\x1b[201~\x1bOP\x1b[57362;5u\x03";

void check(const std::vector<KeyEvent>& events, std::size_t limit) {
    if (events.size() > limit) {
        __builtin_trap();
    }
    for (const KeyEvent& event : events) {
        // A refused character and a terminal's reply carry no key, and only a reply says which.
        if ((event.kind == KeyEvent::Kind::reply) != (event.reply != TerminalReply::none)) {
            __builtin_trap();
        }
        if (event.kind != KeyEvent::Kind::key && event.key != Key{}) {
            __builtin_trap();
        }
        // Only the keyboard watcher's Ctrl+Break leaves the empty keystroke; no bytes do.
        if (event.has_key() && event.key == ctrl_break_key) {
            __builtin_trap();
        }
    }
}

// Nothing is held after a time-out: a copy of the decoder reads the probe as a new one does.
void check_nothing_held(const KeyDecoder& decoder, bool utf8) {
    if (decoder.waiting()) {
        __builtin_trap();
    }
    KeyDecoder copy = decoder, fresh(utf8);
    std::vector<KeyEvent> from_copy, from_fresh;
    copy.feed(probe, from_copy);
    fresh.feed(probe, from_fresh);
    if (from_copy != from_fresh) {
        __builtin_trap();
    }
}

} // namespace
} // namespace talmeron

// The first byte chooses UTF-8 or eight-bit input; then each control byte gives the length of the
// next chunk (its low six bits) and whether a time-out comes before it (0x40) and after it (0x80).
// A second decoder reads everything between two time-outs at once: where a read ends must not
// change a key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talmeron;
    if (size == 0) {
        return 0;
    }
    const bool utf8 = (data[0] & 1) != 0;
    KeyDecoder decoder(utf8), whole_reads(utf8);
    std::vector<KeyEvent> events, all_events, whole_read_events;
    std::string unread;
    // Events stay bounded by the bytes and time-outs so far: a byte held back (a possible end of
    // a paste that was not) may come out with a later one.
    std::size_t budget = 0;
    auto time_out = [&] {
        events.clear();
        decoder.time_out(events);
        budget += events_per_time_out;
        check(events, budget - all_events.size());
        check_nothing_held(decoder, utf8);
        all_events.insert(all_events.end(), events.begin(), events.end());
        whole_reads.feed(unread, whole_read_events);
        whole_reads.time_out(whole_read_events);
        unread.clear();
    };
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        if (control & 0x40) {
            time_out();
        }
        const std::string_view chunk(reinterpret_cast<const char*>(data + at), length);
        events.clear();
        decoder.feed(chunk, events);
        budget += events_per_byte * length;
        check(events, budget - all_events.size());
        all_events.insert(all_events.end(), events.begin(), events.end());
        unread += chunk;
        at += length;
        if (control & 0x80) {
            time_out();
        }
    }
    time_out();
    if (all_events != whole_read_events) {
        __builtin_trap();
    }
    return 0;
}
