#include "engine/loc/StringTable.h"

#include "engine/data/Content.h"

namespace {
struct Record {
    int line = 0;
    std::vector<std::string> fields;
};
}  // namespace

bool StringTable::Parse(const std::string& fileName, const std::string& text, const std::vector<std::string>& expectedLocales) {
    rows_.clear();
    rowLine_.clear();
    order_.clear();
    errors_.clear();
    auto error = [&](int line, const std::string& what) { errors_.push_back(fileName + ":" + std::to_string(line) + ": " + what); };

    std::vector<Record> records;
    size_t i = 0, n = text.size();
    if (n >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    int line = 1;
    while (i < n) {
        Record rec;
        rec.line = line;
        bool bad = false;
        std::string field;
        // One record: fields until an unquoted line end.
        while (true) {
            field.clear();
            if (i < n && text[i] == '"') {
                int openLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    field.push_back(c);
                    ++i;
                }
                if (!closed) {
                    error(openLine, "a quoted field is never closed");
                    bad = true;
                }
                if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (!bad) error(line, "text after the closing quote of a field (write a quote inside a quoted field as \"\")");
                    bad = true;
                    while (i < n && text[i] != ',' && text[i] != '\n') ++i;
                }
            } else {
                while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (text[i] == '"' && !bad) {
                        error(line, "a quote inside a field that does not start with a quote");
                        bad = true;
                    }
                    field.push_back(text[i]);
                    ++i;
                }
            }
            rec.fields.push_back(field);
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') {
                ++i;
                ++line;
            }
            break;
        }
        bool blank = rec.fields.size() == 1 && rec.fields[0].empty();
        if (!bad && !blank) records.push_back(std::move(rec));
    }

    const size_t columns = expectedLocales.size() + 1;
    if (records.empty() || records[0].line != 1) {
        error(1, "the first line must be the header: Key and one column per locale");
        return false;
    }
    const Record& header = records[0];
    bool headerOk = header.fields.size() == columns && header.fields[0] == "Key";
    if (header.fields.empty() || header.fields[0] != "Key") error(1, "the header must start with \"Key\"");
    if (header.fields.size() != columns)
        error(1, "the header has " + std::to_string(header.fields.size()) + " columns, expected " + std::to_string(columns) +
                     " (Key and one per locale)");
    for (size_t c = 1; c < header.fields.size() && c < columns; ++c)
        if (header.fields[c] != expectedLocales[c - 1]) {
            error(1, "header column " + std::to_string(c + 1) + " is \"" + header.fields[c] + "\", expected \"" +
                         expectedLocales[c - 1] + "\"");
            headerOk = false;
        }
    if (!headerOk) return false;

    for (size_t r = 1; r < records.size(); ++r) {
        Record& rec = records[r];
        if (rec.fields.size() != columns) {
            error(rec.line, std::to_string(rec.fields.size()) + " fields, expected " + std::to_string(columns) +
                                " (Key and one per locale)");
            continue;
        }
        const std::string& key = rec.fields[0];
        if (key.empty()) {
            error(rec.line, "an entry without a key");
            continue;
        }
        auto it = rowLine_.find(key);
        if (it != rowLine_.end()) {
            error(rec.line, "duplicate key \"" + key + "\" (first on line " + std::to_string(it->second) + ")");
            continue;
        }
        rowLine_[key] = rec.line;
        order_.push_back(key);
        rows_[key].assign(rec.fields.begin() + 1, rec.fields.end());
    }
    return errors_.empty();
}

bool StringTable::LoadFile(const std::string& path, const std::vector<std::string>& expectedLocales) {
    std::string text, err;
    if (!Content::ReadFile(path, text, &err)) {
        rows_.clear();
        order_.clear();
        errors_ = {err};
        return false;
    }
    return Parse(path, text, expectedLocales);
}

const std::string* StringTable::Find(const std::string& key, int locale) const {
    auto it = rows_.find(key);
    if (it == rows_.end() || locale < 0 || size_t(locale) >= it->second.size()) return nullptr;
    return &it->second[size_t(locale)];
}
