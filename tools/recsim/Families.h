#pragma once
// The recorder families the simulator plays, for its command line: one row
// per family with the options of its own and the maker of its model. A new
// family adds its model files beside the others and one row to the table in
// Families.cpp.
#include <memory>
#include <string>
#include <vector>

#include "tools/recsim/RecSim.h"

namespace recsim {

// The command-line words left for a family after the common options. Each
// accessor takes what it recognises out; words nobody took are an error.
class Args {
public:
    explicit Args(std::vector<std::string> words) : m_words(std::move(words)) {}
    // True (and removed) when the flag is present.
    bool Flag(const char* name);
    // "--name VALUE": true with the value (both removed). Throws when the value is missing.
    bool Value(const char* name, std::string& out);
    bool IntValue(const char* name, int& out);
    const std::vector<std::string>& Left() const { return m_words; }

    // A number in C notation (12, 0x15); throws std::runtime_error otherwise.
    static int ToInt(const std::string& text);

private:
    std::vector<std::string> m_words;
};

struct Family {
    const char* name;     // the --family value
    const char* summary;  // one line for the help text
    const char* usage;    // the family's own options, one a line, indented
    // Builds the model from the family's options; may set line faults. Throws
    // std::runtime_error with a message for a bad option value.
    std::unique_ptr<Model> (*make)(Args& args, LineOptions& line);
};

const std::vector<Family>& Families();
// Null when no family has that name (case-insensitive).
const Family* FindFamily(const std::string& name);

}  // namespace recsim
