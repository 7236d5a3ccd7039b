/*
 * Hands a family's maker its command-line options and finds the family by name in a fixed table.
 * The Args accessors share one word list and erase what they recognise, so the words remaining
 * after the maker has run are those nobody took. Each table row ties a name and its help texts to
 * a maker function, and rows may share a usage text.
 */
#include "tools/recsim/Families.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "tools/recsim/Hv9Sim.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/R4Model.h"
#include "tools/recsim/TQ7Model.h"

namespace recsim {

bool Args::Flag(const char* name) {
    const auto it = std::find(m_words.begin(), m_words.end(), name);
    if (it == m_words.end())
        return false;
    m_words.erase(it);
    return true;
}

bool Args::Value(const char* name, std::string& out) {
    const auto it = std::find(m_words.begin(), m_words.end(), name);
    if (it == m_words.end())
        return false;
    // Checked before the following word is read. The copy into out then has to come before the
    // erase, which invalidates the iterator.
    if (it + 1 == m_words.end())
        throw std::runtime_error(std::string(name) + " needs a value");
    out = *(it + 1);
    m_words.erase(it, it + 2);
    return true;
}

bool Args::IntValue(const char* name, int& out) {
    std::string v;
    // When the option is absent out stays untouched, so the caller's default holds.
    if (!Value(name, v))
        return false;
    out = ToInt(v);
    return true;
}

int Args::ToInt(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    // On an empty text strtol leaves end on the terminator, so without the first test it would
    // pass as 0.
    if (text.empty() || !end || *end != '\0')
        throw std::runtime_error("not a number: " + text);
    return static_cast<int>(v);
}

const std::vector<Family>& Families() {
    // Built once, on the first call. FindFamily hands out pointers into it, which stay valid
    // because the table never changes.
    static const std::vector<Family> table = {
        {"r4", "R4: up to three users' readings, streamed after the user byte", r4sim::kUsage, &r4sim::MakeFromArgs},
        {"r2", "R2: header after the wake-up, a reading per echoed request, upload acknowledged with 0xAA",
         r2sim::kUsage, &r2sim::MakeR2FromArgs},
        {"r2x", "R2X: header on 'T' at 115200 baud, a reading per echoed request, upload acknowledged with 'l'",
         r2sim::kUsage, &r2sim::MakeR2XFromArgs},
        {"tq7", "TQ7: header on 'T'/'S', readings, SpO2 samples on 0xDB, upload acknowledged with 'U'",
         tq7sim::kUsage, &tq7sim::MakeTQ7FromArgs},
        {"hv9", "HV9: drives the download (typed packets, each acknowledged), patient packet on 'T', upload byte by byte",
         hv9::kUsage, &hv9::MakeFromArgs},
        {"zw42x", "ZW42X: TQ7's conversation at 57600 baud, SpO2 samples on 0xF5", tq7sim::kUsage,
         &tq7sim::MakeZW42XFromArgs},
    };
    return table;
}

const Family* FindFamily(const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const Family& f : Families())
        if (lower(f.name) == lower(name))
            return &f;
    return nullptr;
}

}  // namespace recsim
