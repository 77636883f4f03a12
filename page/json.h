// The little JSON the session answers in: objects and arrays written as they
// are built, text escaped as JSON wants it.
#pragma once

#include <string>
#include <string_view>

// `text` as a JSON string, quotes included.
inline std::string quoted(std::string_view text)
{
    constexpr unsigned char firstPrintable = 0x20;
    constexpr std::string_view digits = "0123456789abcdef";
    constexpr unsigned nibble = 4;
    constexpr unsigned lowNibble = 0xf;
    std::string out = "\"";
    for (const char each : text) {
        const auto code = static_cast<unsigned char>(each);
        if (each == '"' || each == '\\') {
            out += '\\';
            out += each;
        } else if (code < firstPrintable) {
            out += "\\u00";
            out += digits[code >> nibble];
            out += digits[code & lowNibble];
        } else {
            out += each;
        }
    }
    return out + "\"";
}

// An object or an array, its members added one by one.
class jsonWriter {
public:
    explicit jsonWriter(char open) : text(1, open), close{open == '{' ? '}' : ']'} {}

    // A member of an object: a name and a value already written as JSON.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a name, then its value, as JSON writes them
    jsonWriter& raw(std::string_view name, std::string_view value)
    {
        comma();
        text += quoted(name);
        text += ':';
        text += value;
        return *this;
    }
    jsonWriter& str(std::string_view name, std::string_view value) { return raw(name, quoted(value)); }
    jsonWriter& num(std::string_view name, long long value) { return raw(name, std::to_string(value)); }
    jsonWriter& flag(std::string_view name, bool value) { return raw(name, value ? "true" : "false"); }

    // An element of an array, already written as JSON.
    jsonWriter& element(std::string_view value)
    {
        comma();
        text += value;
        return *this;
    }

    [[nodiscard]] std::string done() const { return text + close; }

private:
    void comma()
    {
        if (text.size() > 1) {
            text += ',';
        }
    }

    std::string text;
    char close;
};
