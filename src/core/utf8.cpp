/*
 * Decodes UTF-8 a byte at a time and builds the conversions to and from code page 437 on top. A
 * character begins with start, which sets how many bytes follow; next then takes one byte per call
 * while the answer is more. For a text that isn't empty, first_utf8_character reports at least one
 * byte, so cp437_from_utf8 gets through broken input to its end.
 */
#include "core/utf8.hpp"

#include "core/cp437.hpp"

namespace talmeron {

Utf8Decoder::Step Utf8Decoder::start(std::uint8_t lead) {
    if (lead < 0x80) {
        character_ = lead;
        return Step::done;
    }
    // 80 to BF only continue a character, C0 and C1 could only spell ASCII in two bytes, and F5 up
    // would pass U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) {
        return Step::invalid;
    }
    remaining_ = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    length_ = remaining_ + 1;
    // The mask keeps the lead's value bits: E2 82 AC starts as 2, and next makes it 0x82, then
    // 0x20AC.
    character_ = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    return Step::more;
}

Utf8Decoder::Step Utf8Decoder::next(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        return Step::cut_short;
    }
    character_ = (character_ << 6) | (byte & 0x3F);
    if (--remaining_ > 0) {
        return Step::more;
    }
    // The shortest form only: a longer one for the same character is refused.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t c = character_;
    return c < least[length_] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? Step::invalid
                                                                              : Step::done;
}

Utf8Character first_utf8_character(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    Utf8Decoder decoder;
    Utf8Decoder::Step step = decoder.start(static_cast<std::uint8_t>(text[0]));
    std::size_t length = 1;
    while (step == Utf8Decoder::Step::more && length < text.size()) {
        step = decoder.next(static_cast<std::uint8_t>(text[length]));
        // A byte that cuts the sequence short stays uncounted and is read again as a lead: E2 41
        // gives no character with length 1, then "A".
        if (step != Utf8Decoder::Step::cut_short) {
            ++length;
        }
    }
    if (step == Utf8Decoder::Step::done) {
        return {decoder.character(), length};
    }
    return {std::nullopt, length};
}

std::string utf8_from_cp437(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        append_utf8(text, cp437_glyph(static_cast<std::uint8_t>(c)));
    }
    return text;
}

std::string cp437_from_utf8(std::string_view utf8) {
    std::string text;
    while (!utf8.empty()) {
        const Utf8Character read = first_utf8_character(utf8);
        utf8.remove_prefix(read.length);
        const char32_t c = read.character.value_or(U'?');
        const std::optional<std::uint8_t> code =
            c < 0x80 ? static_cast<std::uint8_t>(c) : cp437_code(c);
        text += static_cast<char>(code.value_or('?'));
    }
    return text;
}

} // namespace talmeron
