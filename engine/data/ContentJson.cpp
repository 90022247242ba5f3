#include "engine/data/ContentJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/data/Content.h"

namespace {
using json = nlohmann::json;

// The library's own tree builder, told to report instead of throw; it keeps where the first
// error happened and what it was. Content numbers end up in floats and 32-bit integers, so a
// number neither can hold is refused here rather than turning into infinity or a wrapped value.
struct Collector : nlohmann::detail::json_sax_dom_parser<json> {
    using Base = nlohmann::detail::json_sax_dom_parser<json>;
    Collector(json& root, const std::string& text) : Base(root, false), text_(text) {}
    bool number_float(double v, const std::string& literal) {
        if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return OutOfRange(literal);
        return Base::number_float(v, literal);
    }
    bool number_integer(std::int64_t v) {
        if (v < INT32_MIN || v > INT32_MAX) return OutOfRange(std::to_string(v));
        return Base::number_integer(v);
    }
    bool number_unsigned(std::uint64_t v) {
        if (v > UINT32_MAX) return OutOfRange(std::to_string(v));
        return Base::number_unsigned(v);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (what.empty()) {
            // A number too large is reported after it was read: point at where it starts.
            const bool wholeToken = std::is_same_v<Exception, nlohmann::json::out_of_range> && token.size() < position;
            byte = wholeToken ? position - token.size() + 1 : position;
            what = ex.what();
        }
        return false;
    }
    std::size_t byte = 0;
    std::string what;

private:
    // The events carry no position; the literal's first appearance is where it stands.
    bool OutOfRange(const std::string& literal) {
        if (what.empty()) {
            std::size_t at = text_.find(literal);
            byte = at == std::string::npos ? 0 : at + 1;
            what = "number " + literal + " is out of range";
        }
        return false;
    }
    const std::string& text_;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ..."
std::string Reason(const std::string& what) {
    std::string r = what;
    if (auto end = r.find("] "); r.rfind("[json.exception.", 0) == 0 && end != std::string::npos) r = r.substr(end + 2);
    if (r.rfind("parse error", 0) == 0)
        if (auto colon = r.find(": "); colon != std::string::npos) r = r.substr(colon + 2);
    return r;
}

// Byte offset of the first bracket that opens level kMaxDepth + 1, or npos.
std::size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > ContentJson::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}
}  // namespace

std::string ContentJson::LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

bool ContentJson::Parse(const std::string& text, const std::string& file, json& out, std::string& error) {
    auto fail = [&](size_t byte, const std::string& what) {
        error = file + ": /: bad JSON at " + LineColumn(text, byte) + ": " + what;
        out = json();
        return false;
    };
    if (size_t at = TooDeepAt(text); at != std::string::npos)
        return fail(at, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    json doc;
    Collector sax(doc, text);
    if (!json::sax_parse(text, &sax) || !sax.what.empty())
        return fail(sax.byte ? sax.byte - 1 : 0, sax.what.empty() ? "cannot be read" : Reason(sax.what));
    out = std::move(doc);
    return true;
}

bool ContentJson::Load(const std::string& file, json& out, std::string& error) {
    std::string text;
    if (!Content::ReadFile(file, text, &error)) return false;
    return Parse(text, file, out, error);
}
