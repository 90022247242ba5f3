#pragma once
#include <string>
#include <unordered_map>
#include <vector>

// One string table read from CSV (UTF-8, RFC 4180 quoting): a header row "Key" followed by one
// column per locale code, then one row per entry. Every fault is reported with its line and
// entry; a row keeps what it has (a short row's missing locales are empty cells), and only rows
// that cannot be looked up (no name, a name already taken) are left out.
class StringTable {
public:
    // `expectedLocales`: the locale codes the columns must name, in order.
    bool Parse(const std::string& fileName, const std::string& text, const std::vector<std::string>& expectedLocales);
    bool LoadFile(const std::string& path, const std::vector<std::string>& expectedLocales);

    const std::string& name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    bool HasEntry(const std::string& key) const { return rows_.count(key) != 0; }
    // The cell of `key` for locale column `locale`; null when the key is missing.
    const std::string* Find(const std::string& key, int locale) const;
    size_t entryCount() const { return rows_.size(); }
    std::vector<std::string> keys() const { return order_; }
    // Every problem found, each "<file>:<line>: <what>".
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::string name_;
    std::unordered_map<std::string, std::vector<std::string>> rows_;
    std::unordered_map<std::string, int> rowLine_;
    std::vector<std::string> order_;
    std::vector<std::string> errors_;
};
