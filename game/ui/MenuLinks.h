#pragma once
#include <string>

// The three web pages the main menu opens, read from content/settings/links.json so that they
// can change without a new build.
struct MenuLinks {
    std::string x;          // the team's social-media page
    std::string itchIo;     // the team's storefront page
    std::string steamPage;  // the game's page in a desktop store

    static constexpr const char* kFile = "settings/links.json";

    // Reads `file`; on failure `out` keeps what it had and `error` names the file, the JSON
    // pointer and what was wrong.
    static bool Load(const std::string& file, MenuLinks& out, std::string* error);
    // The shipped settings, read once; a broken file is reported on the log and leaves the
    // links empty, which the link opener refuses.
    static const MenuLinks& Shipped();
};
