/*
 * Runs terminal bytes through the byte syntax, whose tokens a sink turns into keys on the caller's
 * list.
 */
#include "terminal/key_decoder.hpp"

#include "terminal/key_map.hpp"

namespace talmeron {

namespace {

// Each token's key, as the syntax reads it.
class EventSink final : public TokenSink {
public:
    explicit EventSink(std::vector<KeyEvent>& out) : out_(out) {}
    void take(const KeyToken& token) override { append_key(token, out_); }

private:
    // Borrowed from the caller, so each call builds its own sink; between calls only syntax_ holds
    // state.
    std::vector<KeyEvent>& out_;
};

} // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    EventSink sink(out);
    syntax_.feed(bytes, sink);
}

void KeyDecoder::time_out(std::vector<KeyEvent>& out) {
    EventSink sink(out);
    syntax_.time_out(sink);
}

} // namespace talmeron
