/*
 * Reads a localization CSV into rows that can be looked up by key and locale index. CsvReader cuts
 * the text into records and notes quoting faults in them; Parse then checks the header, which must
 * match exactly, and takes the rows one by one, tolerating faults in them. Faults are collected as
 * messages rather than stopping the read, so a table can hold usable rows although Parse returned
 * false.
 */
#include "engine/loc/StringTable.h"

#include "engine/data/Content.h"

namespace {
struct Problem {
    int line;
    std::string what;
};

struct Record {
    // The line the record starts on; a quoted field may carry it over several lines.
    int line = 0;
    std::vector<std::string> fields;
    // Quoting faults found while reading; reported with the entry's name once the row is read.
    std::vector<Problem> problems;
};

// Reads RFC 4180 records one at a time. A hand-edited file's quoting faults are reported and read
// the forgiving way, so that one stray quote costs no rows.
class CsvReader {
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit CsvReader(const std::string& text) : text_(text), n_(text.size()) {
        // Skips a UTF-8 byte order mark; left in, it would become part of the first header cell,
        // which would then not equal "Key".
        if (n_ >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;
    }
    bool done() const { return i_ >= n_; }

    // Each pass of the loop reads one field, and a comma asks for another. The line a,"b,c" gives
    // the two fields a and b,c, while a, gives a and an empty field, because the comma is consumed
    // before the next pass.
    Record Next() {
        Record rec;
        rec.line = line_;
        while (true) {
            rec.fields.emplace_back();
            if (i_ < n_ && text_[i_] == '"') ReadQuoted(rec);
            else ReadPlain(rec, true);
            if (i_ < n_ && text_[i_] == ',') {
                ++i_;
                continue;
            }
            // Accepts CRLF and a bare LF. The line count advances on the LF alone, so CRLF counts
            // once.
            if (i_ < n_ && text_[i_] == '\r') ++i_;
            if (i_ < n_ && text_[i_] == '\n') {
                ++i_;
                ++line_;
            }
            return rec;
        }
    }

private:
    bool AtFieldEnd() const { return i_ >= n_ || text_[i_] == ',' || text_[i_] == '\n' || text_[i_] == '\r'; }
    std::string FieldNumber(const Record& rec) const { return std::to_string(rec.fields.size()); }

    // Reads up to the next comma, line break or end of text, keeping quotes as they are.
    // `reportQuotes` is cleared after the first report, so a field such as 5" x 7" is reported
    // once.
    void ReadPlain(Record& rec, bool reportQuotes) {
        std::string& field = rec.fields.back();
        const size_t start = i_;
        while (!AtFieldEnd()) {
            if (text_[i_] == '"' && reportQuotes) {
                rec.problems.push_back({line_, "a quote inside field " + FieldNumber(rec) +
                                                   ", which does not start with a quote; the quote is kept as text"});
                reportQuotes = false;
            }
            ++i_;
        }
        // Appends rather than assigns, because ReadQuoted may already have filled part of the
        // field: "ab"cd becomes abcd.
        field.append(text_, start, i_ - start);
    }

    // Commas and line breaks inside the quotes are text. The loop ends by itself just when the
    // closing quote is missing.
    void ReadQuoted(Record& rec) {
        std::string& field = rec.fields.back();
        const size_t open = i_;
        const int openLine = line_;
        for (++i_; i_ < n_; ++i_) {
            const char c = text_[i_];
            if (c == '"') {
                // A doubled quote stands for one: "say ""hi""" reads as say "hi". The extra step
                // skips the second of the pair.
                if (i_ + 1 < n_ && text_[i_ + 1] == '"') {
                    field.push_back('"');
                    ++i_;
                    continue;
                }
                ++i_;
                if (!AtFieldEnd()) {
                    rec.problems.push_back({line_, "text after the closing quote of field " + FieldNumber(rec) +
                                                       " (write a quote inside a quoted field as \"\"); the text is kept"});
                    ReadPlain(rec, false);
                }
                return;
            }
            if (c == '\n') ++line_;
            field.push_back(c);
        }
        // Never closed: everything after the quote would vanish into this field, so the field ends
        // at its own line's end instead and the lines after it are read as rows again.
        rec.problems.push_back({openLine, "the quote that opens field " + FieldNumber(rec) +
                                              " is never closed; the field is read to the end of its line"});
        field.clear();
        // Goes back to just after the opening quote. The line number goes back as well, or the
        // line breaks passed over would be counted twice.
        i_ = open + 1;
        line_ = openLine;
        ReadPlain(rec, false);
    }

    const std::string& text_;
    const size_t n_;
    size_t i_ = 0;
    int line_ = 1;
};

// Lists the codes in the half-open range [from, to).
std::string Joined(const std::vector<std::string>& codes, size_t from, size_t to) {
    std::string s;
    for (size_t c = from; c < to; ++c) s += (s.empty() ? "" : ", ") + codes[c];
    return s;
}
}  // namespace

// Returns true just when no fault was found. A bad header leaves the table empty; faulty rows
// leave the others in place. `expectedLocales` must hold at least one code, since the messages
// name the first.
bool StringTable::Parse(const std::string& fileName, const std::string& text, const std::vector<std::string>& expectedLocales) {
    rows_.clear();
    rowLine_.clear();
    order_.clear();
    errors_.clear();
    auto error = [&](int line, const std::string& what) { errors_.push_back(fileName + ":" + std::to_string(line) + ": " + what); };

    std::vector<Record> records;
    for (CsvReader reader(text); !reader.done();) {
        Record rec = reader.Next();
        // Drops empty lines, but a line of bare commas has several fields and is kept, to be
        // reported as an entry without a name.
        const bool blank = rec.fields.size() == 1 && rec.fields[0].empty() && rec.problems.empty();
        if (!blank) records.push_back(std::move(rec));
    }

    const size_t columns = expectedLocales.size() + 1;
    if (records.empty() || records[0].line != 1) {
        error(1, "the first line must be the header: Key and one column per locale");
        return false;
    }
    const Record& header = records[0];
    for (auto& p : header.problems) error(p.line, "header: " + p.what);
    bool headerOk = header.fields.size() == columns && header.fields[0] == "Key";
    if (header.fields.empty() || header.fields[0] != "Key") error(1, "the header must start with \"Key\"");
    if (header.fields.size() != columns)
        error(1, "the header has " + std::to_string(header.fields.size()) + " columns, expected " + std::to_string(columns) +
                     " (Key and one per locale)");
    // Compares the columns both sides have; the offset of one skips "Key". Mismatches are all
    // listed before giving up.
    for (size_t c = 1; c < header.fields.size() && c < columns; ++c)
        if (header.fields[c] != expectedLocales[c - 1]) {
            error(1, "header column " + std::to_string(c + 1) + " is \"" + header.fields[c] + "\", expected \"" +
                         expectedLocales[c - 1] + "\"");
            headerOk = false;
        }
    // With misplaced columns, texts would appear under the wrong locale, so no row is taken.
    if (!headerOk) return false;

    for (size_t r = 1; r < records.size(); ++r) {
        Record& rec = records[r];
        // A copy: the fields are resized below.
        const std::string key = rec.fields[0];
        if (key.empty()) {
            error(rec.line, "an entry without a name (its " + expectedLocales[0] + " text is \"" +
                                (rec.fields.size() > 1 ? rec.fields[1] : std::string()) + "\"); the row is left out");
            continue;
        }
        const std::string entry = "entry \"" + key + "\"";
        for (auto& p : rec.problems) error(p.line, entry + ": " + p.what);
        auto it = rowLine_.find(key);
        // The first row with a name wins; the message points back to its line.
        if (it != rowLine_.end()) {
            error(rec.line, "duplicate " + entry + " (first on line " + std::to_string(it->second) + "); this row is left out");
            continue;
        }
        // Counted before the resize below. With 17 locales there are 18 columns; a row of 3 fields
        // has the key and locales 0 and 1, so the list of missing codes starts at index 3 - 1 = 2.
        const size_t fields = rec.fields.size();
        const std::string counts = entry + " has " + std::to_string(fields) + " fields, the header names " +
                                   std::to_string(columns) + " (Key and one per locale)";
        // A short row keeps the languages it has; the missing ones are empty cells, which lookups
        // answer from the fallback locale.
        if (fields == 1)
            error(rec.line, counts + "; it has no text in any locale");
        else if (fields < columns)
            error(rec.line, counts + "; " + Joined(expectedLocales, fields - 1, expectedLocales.size()) + " fall back to " +
                                expectedLocales[0]);
        else if (fields > columns)
            error(rec.line, counts + "; the fields after the last locale are left out");
        // Pads a short row with empty cells and cuts a long one, so each stored row has exactly
        // one cell per locale.
        rec.fields.resize(columns);
        rowLine_[key] = rec.line;
        order_.push_back(key);
        // Moves the cells without the key, so that locale 0 lands at index 0.
        rows_[key].assign(std::make_move_iterator(rec.fields.begin() + 1), std::make_move_iterator(rec.fields.end()));
    }
    return errors_.empty();
}

bool StringTable::LoadFile(const std::string& path, const std::vector<std::string>& expectedLocales) {
    std::string text, err;
    if (!Content::ReadFile(path, text, &err)) {
        // A file that cannot be read leaves an empty table whose one error is the read error,
        // without a line number.
        rows_.clear();
        order_.clear();
        errors_ = {err};
        return false;
    }
    return Parse(path, text, expectedLocales);
}

// An out-of-range locale gives null like an unknown key, while a blank cell gives a pointer to an
// empty string. The pointer refers into the table and must not be kept across another Parse or
// LoadFile.
const std::string* StringTable::Find(const std::string& key, int locale) const {
    auto it = rows_.find(key);
    if (it == rows_.end() || locale < 0 || size_t(locale) >= it->second.size()) return nullptr;
    return &it->second[size_t(locale)];
}
