// The case loader reads through a flat index of the file; the general profile
// engine is the reference it must agree with. Every fixture, in every
// encoding and with the damage files really show, loaded by every family
// through both engines, gives the same record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "casefile/CaseIni.h"
#include "casefile/tests/CaseTestUtil.h"
#include "controller/DeviceController.h"
#include "platform/CodePage.h"

using casetest::ModelScope;
using casetest::ScratchDir;

namespace {

// Loads the same case file twice, once through the flat index and once through the general profile
// engine, and compares the two results as text. Variants turns each fixture into many damaged or
// re-encoded forms, Load runs one family's controller over a form with a chosen engine, and
// Describe with this helper writes the loaded fields into a string. Only agreement is tested, so a
// load that fails the same way in both engines passes. Engine, code page, model and profile cache
// are global state, which each load or test has to set and put back.
void Put(std::ostringstream& o, const BpReading& r) {
    o << r.index << ' ' << r.systolic << '/' << r.diastolic << '/' << r.mean << '/' << r.pulse << " e" << r.errorCode
      << " d" << r.deviceValue << " m" << r.marker << ' ' << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour
      << ':' << r.minute << " +" << r.offsetMinutes << " i" << int(r.included) << " \"" << r.comment.ToUtf8() << "\"\n";
}

// Everything a load fills, as text: a difference shows where it is.
std::string Describe(BOOL loaded, CDeviceController& c) {
    std::ostringstream o;
    o << "loaded " << loaded << " noSplit " << int(c.noSplit) << '\n';
    // The cast gives null for a controller that is no R4, and the line is then left out for both
    // engines alike.
    if (auto* r4 = dynamic_cast<CDeviceControllerR4*>(&c)) o << "lineKind " << r4->lineKind << '\n';
    // The quotes make an empty string or a trailing blank show up in the comparison.
    for (const CString* s : {&c.address, &c.phone, &c.race, &c.medications, &c.clinicalInterp, &c.referringPhys,
                             &c.interpretingPhys, &c.comments, &c.outpatientNo, &c.admissionNo, &c.bedNo,
                             &c.departmentNo, &c.email, &c.header.Name, &c.header.ID})
        o << '"' << s->ToUtf8() << "\" ";
    o << '\n' << c.gender << ' ' << c.height << ' ' << c.weight << ' ' << c.age << ' ' << c.birthday.GetYear() << '-'
      << c.birthday.GetMonth() << '-' << c.birthday.GetDay() << '\n';
    for (int32_t v : c.header.Ints()) o << v << ' ';
    o << '\n';
    // The size goes first, so a missing reading is seen at once, before the lines shift against
    // each other.
    for (const auto* list : {&c.allReadings, &c.validReadings, &c.includedReadings}) {
        o << "-- " << list->size() << '\n';
        for (const BpReading& r : *list) Put(o, r);
    }
    o << "-- spo2 " << c.spo2Samples.size() << '\n';
    for (const SpO2Sample& s : c.spo2Samples) o << s.spo2 << ' ' << s.pulse << ' ' << s.seconds << '\n';
    return o.str();
}

// One device family: the model to switch to, and a factory that gives each load a fresh
// controller, so nothing of an earlier load can show in the result.
struct Family {
    const char* name;
    int model;
    std::function<std::unique_ptr<CDeviceController>()> make;
};

// Built once, on the first call. R4 has to stay first, as the code page test takes entry 0 for its
// R4 fixture.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"R4", MODEL_R4, [] { return std::make_unique<CDeviceControllerR4>(); }},
        {"R2", MODEL_R2, [] { return std::make_unique<CDeviceControllerR2>(); }},
        {"R2X", MODEL_R2X, [] { return std::make_unique<CDeviceControllerR2X>(); }},
        {"HV9", MODEL_HV9, [] { return std::make_unique<CDeviceControllerHV9>(); }},
        {"TQ7", MODEL_TQ7, [] { return std::make_unique<CDeviceControllerTQ7>(); }},
    };
    return families;
}

// The order matters: the engine is chosen and the cache emptied before anything is read, or the
// second load could be served from what the first one left. The model is set before the controller
// is made. Both switches are undone on return, after Describe has built its text.
std::string Load(const Family& f, const CString& path, CCaseIni::Engine engine) {
    kvtest::ScopedValue<CCaseIni::Engine> use(CCaseIni::s_engine, engine);
    kv::FlushProfileCache();
    ModelScope model(f.model);
    auto c = f.make();
    c->SetCasePath(path);
    const BOOL loaded = c->LoadCase();
    return Describe(loaded, *c);
}

// Writes the byte order mark FF FE and then each unit with its low byte first, so "A" becomes 41
// 00.
std::string Utf16(const std::string& utf8) {
    const std::u16string w = CString::FromUtf8(utf8).str();
    std::string out = "\xFF\xFE";
    for (char16_t c : w) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// such as a line feed becoming CR LF, is not replaced again. The searched text must not be empty,
// as it would be found at every position and the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// The fixture's bytes and the forms the same case takes in files the program
// meets: other encodings and line ends, hand edits, and damage.
std::vector<std::pair<std::string, std::string>> Variants(const std::string& bytes) {
    // The fixtures are 7-bit text (or bytes of the ANSI code page, which both
    // engines decode alike); as UTF-8 they stand for themselves.
    std::vector<std::pair<std::string, std::string>> v = {
        {"as stored", bytes},
        {"utf-8", "\xEF\xBB\xBF" + bytes},
        {"utf-16", Utf16(bytes)},
        {"utf-16 odd byte", Utf16(bytes) + "x"},
        {"lf ends", Replace(bytes, "\r\n", "\n")},
        {"crlf ends", Replace(Replace(bytes, "\r\n", "\n"), "\n", "\r\n")},
        {"blanks", Replace(Replace(bytes, "=", " \t= "), "\n", " \t\n")},
        {"letter case", Replace(Replace(Replace(bytes, "[TEST 1]", "[ test 1 ]"), "C1=", "c1="), "Count=", "COUNT=")},
        {"stored breaks", Replace(Replace(bytes, "C1=", "C1=a++b+++c"), "\n2=", "\n2=++")},
        {"comments and strays", "stray=before any section\n;note\n" + Replace(bytes, "\n[", "\n;x=y\n  \n[")},
        {"repeated section", bytes + "\n[TEST 1]\nCount=1\n1=00007A50465E00000000000000\n[PATIENT DATA]\nName=Other\n"},
        {"repeated keys", Replace(bytes, "\n1=", "\n1=000000000000000000000000\n1=")},
        {"no last line end", bytes.substr(0, bytes.find_last_not_of("\r\n") + 1)},
        {"nul byte", Replace(bytes, "\n2=", std::string("\n2=\0", 4))},
    };
    // Cuts by byte count with no regard to lines, so the end may fall inside a key, a value or a
    // section name.
    for (int cut : {3, 2}) v.push_back({"cut at 1/" + std::to_string(cut), bytes.substr(0, bytes.size() / cut)});
    // Keeps six characters of the last first reading: nine from the match, less the line feed and
    // "1=". A fixture without such a line gives an empty file.
    v.push_back({"cut mid line", bytes.substr(0, bytes.rfind("\n1=") == std::string::npos ? 0 : bytes.rfind("\n1=") + 9)});
    return v;
}

}  // namespace

TEST(CaseIndex, EveryFamilyReadsEveryFixtureAsTheGeneralEngineDoes) {
    ScratchDir dir;
    int files = 0, compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(casetest::FixtureDir())) {
        // The side files lie in the same folder and are no cases of their own.
        if (entry.path().extension() != ".kvc") continue;
        const std::string stem = entry.path().stem().string();
        const std::string bytes = kvtest::ReadBytes(entry.path());
        const std::filesystem::path side = casetest::FixtureDir() / (stem + ".SPO");
        for (const auto& [what, content] : Variants(bytes)) {
            // The running number gives every variant its own path, so no side file is copied onto
            // an existing one, which copy_file would refuse with an exception.
            const std::string name = stem + "_" + std::to_string(files++);
            const CString path = dir.File(name + ".kvc");
            casetest::WriteBytes(path, content);
            // The side file is looked up by the case's base name, so it has to be copied under the
            // variant's name.
            if (std::filesystem::exists(side))
                std::filesystem::copy_file(side, dir.path() / (name + ".SPO"));
            for (const Family& f : Families()) {
                SCOPED_TRACE(stem + " " + what + " as " + f.name);
                EXPECT_EQ(Load(f, path, CCaseIni::Engine::Index), Load(f, path, CCaseIni::Engine::Profile));
                ++compared;
            }
        }
    }
    // One fixture gives 17 variants for 5 families, or 85 comparisons, so passing 100 takes at
    // least two fixtures.
    EXPECT_GT(compared, 100);  // the fixtures were found
}

// A file in a double-byte code page: the index decodes it as the engine does.
TEST(CaseIndex, ReadsAnsiFilesOfTheCodePageAlike) {
    ScratchDir dir;
    const std::string bytes = kvtest::ReadBytes(casetest::FixtureDir() / "name_cp936.kvc");
    const std::string r4 = kvtest::ReadBytes(casetest::FixtureDir() / "r4_short.kvc");
    // The same two bytes D6 D0 are one character in 936 but two in 1252 and 932, so each page
    // splits names and keys differently.
    for (UINT cp : {936u, 1252u, 932u}) {
        const UINT saved = kv::GetAnsiCodePage();
        kv::SetAnsiCodePage(cp);
        for (const std::string& content : {bytes, r4 + "\n[PATIENT DATA]\nAddr=\xD6\xD0\xCE\xC4\n",
                                           "\xD6\xD0=1\n" + r4 + "\n[\xD6\xD0]\n\xCE\xC4=\xB0\xA1\n"}) {
            const CString path = dir.File("cp" + std::to_string(cp) + "_" + std::to_string(content.size()) + ".kvc");
            casetest::WriteBytes(path, content);
            const Family& f = Families()[0];
            EXPECT_EQ(Load(f, path, CCaseIni::Engine::Index), Load(f, path, CCaseIni::Engine::Profile)) << cp;
        }
        // Reached even after a mismatch, because EXPECT_EQ carries on; an ASSERT in the loop would
        // leave the code page switched for later tests.
        kv::SetAnsiCodePage(saved);
    }
}
