// Merges UTF-8 language fragments (one per subsystem) into one language file,
// written as UTF-16LE with a byte-order mark so that it reads the same whatever
// the ANSI code page of the machine is.
//   lngmerge OUTPUT FRAGMENT...
// Sections keep the order of their first appearance; a key defined twice is an error.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Keys are held twice: the vector keeps the order for the output, the map finds duplicates and
// names their first fragment.
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::map<std::string, std::string> seen;  // key -> fragment that defined it
};

// Appends one code point as UTF-16, low byte first. Values from 0x10000 need a surrogate pair:
// 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00, written as 3D D8 00 DE.
void putUtf16(std::string& out, char32_t c) {
    auto unit = [&](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(static_cast<char16_t>(0xD800 + (c >> 10)));
        unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        unit(static_cast<char16_t>(c));
    }
}

// Decodes by the lead byte, then adds six bits per continuation byte: E2 82 AC gives 2, then 0x82,
// then 0x20AC. On false, out may already hold part of the text, so the caller must discard it.
bool appendUtf8AsUtf16(std::string& out, const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c;
        int n;
        if (b < 0x80) { c = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else return false;
        // Checked before the continuation bytes are read, so a sequence cut off at the end is
        // refused.
        if (i + n > s.size()) return false;
        for (int k = 1; k < n; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        putUtf16(out, c);
        i += n;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: lngmerge OUTPUT FRAGMENT...\n";
        return 2;
    }
    std::vector<Section> sections;
    std::map<std::string, size_t> index;
    int errors = 0;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) { std::cerr << "lngmerge: cannot read " << argv[a] << "\n"; return 1; }
        std::string line;
        // Starts empty for each fragment: a key before the fragment's first header is an error,
        // even if the previous fragment ended inside a section.
        Section* cur = nullptr;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // A byte-order mark left in place would hide a '[' or comment sign at the start of the
            // line.
            if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';' || line[0] == '#') continue;
            if (line[0] == '[') {
                auto end = line.find(']');
                // Errors are counted and reading goes on, so one run reports them all.
                if (end == std::string::npos) { std::cerr << argv[a] << ":" << lineNo << ": bad section\n"; ++errors; continue; }
                std::string name = line.substr(1, end - 1);
                auto it = index.find(name);
                if (it == index.end()) {
                    index[name] = sections.size();
                    sections.push_back(Section{name, {}, {}});
                    // push_back may move the sections, so the pointer is taken afresh at each
                    // valid header.
                    cur = &sections.back();
                } else {
                    cur = &sections[it->second];
                }
                continue;
            }
            auto eq = line.find('=');
            if (!cur || eq == std::string::npos) { std::cerr << argv[a] << ":" << lineNo << ": line outside a section or without '='\n"; ++errors; continue; }
            // The first '=' splits the line: "A=b=c" gives key "A" and value "b=c". Spaces are
            // kept on both sides.
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            auto seen = cur->seen.find(key);
            if (seen != cur->seen.end()) {
                std::cerr << argv[a] << ":" << lineNo << ": [" << cur->name << "] " << key << " already defined in " << seen->second << "\n";
                ++errors;
                continue;
            }
            cur->seen[key] = argv[a];
            cur->keys.emplace_back(key, value);
        }
    }
    // Leaves before the output is opened, so an existing file stays as it was.
    if (errors) return 1;
    std::string out = "\xFF\xFE";
    for (const auto& s : sections) {
        std::ostringstream text;
        text << "[" << s.name << "]\r\n";
        for (const auto& [k, v] : s.keys) text << k << "=" << v << "\r\n";
        text << "\r\n";
        if (!appendUtf8AsUtf16(out, text.str())) { std::cerr << "lngmerge: invalid UTF-8 in section " << s.name << "\n"; return 1; }
    }
    std::ofstream o(argv[1], std::ios::binary | std::ios::trunc);
    o.write(out.data(), static_cast<std::streamsize>(out.size()));
    return o ? 0 : 1;
}
