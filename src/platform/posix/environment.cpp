#include "platform/posix/environment.hpp"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace talmeron {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

namespace {

// A character in the locale's own multibyte form, where it has one byte for it.
std::optional<std::uint8_t> locale_byte(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(character), &state);
    if (length != 1) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(bytes[0]);
}

bool is_c_locale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

} // namespace

RenderOptions render_options_from_environment() {
    const auto term = environment_value("TERM");
    const auto no_color = environment_value("NO_COLOR");
    return {
        .utf8 = true,
        .eight_bit = std::nullopt,
        .colour = !no_color || no_color->empty(),
        .linux_console = term && *term == "linux",
    };
}

void read_character_set(RenderOptions& options) {
    const char* locale = std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    options.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    options.eight_bit = std::nullopt;
    // The C and POSIX locales keep the raw code page 437 bytes; any other 8-bit locale gets its
    // own character set's bytes (wchar_t holds the character's code point in every locale).
    if (!options.utf8 && !is_c_locale(locale)) {
        options.eight_bit = eight_bit_glyphs(locale_byte);
    }
}

} // namespace talmeron
