#pragma once
// Reads INI files the way a person checking them would: line by line, with
// section and key names matched without regard to case. Independent of the
// program's own accessor so that the tests see what was really written.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace iniprobe {

inline std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

inline std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

inline std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    if (!out.empty() && out[0].rfind("\xEF\xBB\xBF", 0) == 0) out[0] = out[0].substr(3);
    return out;
}

// The value of section/key, or nothing when the key is absent.
inline std::optional<std::string> Value(const std::filesystem::path& file, const std::string& section,
                                        const std::string& key) {
    bool in = false;
    for (const std::string& raw : Lines(file)) {
        const std::string l = Trim(raw);
        if (!l.empty() && l.front() == '[') {
            in = Lower(l) == "[" + Lower(section) + "]";
            continue;
        }
        if (!in) continue;
        const auto eq = l.find('=');
        if (eq != std::string::npos && Lower(Trim(l.substr(0, eq))) == Lower(key)) return Trim(l.substr(eq + 1));
    }
    return std::nullopt;
}

inline bool HasSection(const std::filesystem::path& file, const std::string& section) {
    for (const std::string& raw : Lines(file))
        if (Lower(Trim(raw)) == "[" + Lower(section) + "]") return true;
    return false;
}

// Keys of a section in file order.
inline std::vector<std::string> Keys(const std::filesystem::path& file, const std::string& section) {
    std::vector<std::string> keys;
    bool in = false;
    for (const std::string& raw : Lines(file)) {
        const std::string l = Trim(raw);
        if (!l.empty() && l.front() == '[') {
            in = Lower(l) == "[" + Lower(section) + "]";
            continue;
        }
        const auto eq = l.find('=');
        if (in && eq != std::string::npos) keys.push_back(Trim(l.substr(0, eq)));
    }
    return keys;
}

inline void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace iniprobe
