#include "platform/posix/environment.hpp"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace talmeron {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

RenderOptions render_options_from_environment() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const auto term = environment_value("TERM");
    const auto no_color = environment_value("NO_COLOR");
    return {
        .utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0,
        .colour = !no_color || no_color->empty(),
        .linux_console = term && *term == "linux",
    };
}

} // namespace talmeron
