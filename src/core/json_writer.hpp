// One JSON document, written as it goes: numbers with 17 significant digits, so that each reads
// back as the same double, and null where a value does not exist.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talmeron {

class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(double number);
    JsonWriter& value(std::optional<double> number);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // A value that is JSON already, such as a record written by another writer.
    JsonWriter& raw(std::string_view json);
    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool first_ = true;
};

} // namespace talmeron
