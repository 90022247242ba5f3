#pragma once
#include <string>
#include <vector>

// The three web pages the main menu opens, read from content/settings/links.json so that they
// can change without a new build.
struct MenuLinks {
    std::string x;          // the team's social-media page
    std::string itchIo;     // the team's storefront page
    std::string steamPage;  // the game's page in a desktop store

    static constexpr const char* kFile = "settings/links.json";

    // Reads `file`, judging each link alone: a good one replaces what `out` had, a missing or
    // bad one leaves it and adds a line to `problems` naming the file, the JSON pointer and
    // what was wrong. True when all three were good.
    static bool Load(const std::string& file, MenuLinks& out, std::vector<std::string>& problems);
    // The shipped settings, read once; each bad link is reported on the log and stays empty,
    // which the link opener refuses.
    static const MenuLinks& Shipped();
};
