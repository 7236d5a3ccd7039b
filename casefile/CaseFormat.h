#pragma once
// The case file's text format in one place: the names of its sections and
// keys, the reading lines and the SpO2 sample text. Every writer of a case
// file (the protocols) and every reader (the case loader, the case dialogs,
// the report plug-in) takes the names and the line layouts from here, so a
// family's protocol writes nothing the loader cannot read.
//
// A case file is an INI-style text file:
//
//   [PATIENT DATA]  Name=, ID=, Test Count=1, ...   (kv::casefmt::key::...)
//   [TEST 1]        YearBegin=.. MinBegin=, Count=n, 1=<line>, C1=<comment>, ...
//   [SPO2 DATA]     DataCount=, SecBegin=, DATA PACK=<samples or "SPO">
//
// The test section's name is "TEST " followed by the value of "Test Count"
// (TestSection). Reading i (from 1) is stored under ReadingKey(i), its comment
// under CommentKey(i).
//
// Reading lines, by length:
//   26  the short line (FormatShortLine / FormatReadingLine): offset, pressures,
//       pulse, error code, marker, exclusion digit at 22 (ExclusionPos).
//   25  two families' variants of the short line, without the sign character:
//       FormatShortLineHV9 and FormatShortLineTQ7. They parse as short lines.
//   43  the long line (FormatLongLine): date, time and every value in hex,
//       exclusion digit at 42.
// ParseShortLine reads 24 to 26 characters, ParseLongLine 43; LineKindOf
// tells which of the two a line is.
//
// The short line's offset (minutes after the test start) has two codings:
// builds for the R4 family write seven decimal digits (a minus sign first when
// negative) at positions 0, 1, 12-15 and 23; all others six hex digits at
// 0, 1, 12-15 with the sign digit at 24. OffsetCoding names them;
// BuildOffsetCoding() is the one the build's family uses.
//
// Nothing here does I/O: callers read and write the keys through CIniFile.
#include <cstdint>
#include <string_view>

#include "casefile/BpReading.h"
#include "platform/CString.h"

namespace kv::casefmt {

// ---- Sections ------------------------------------------------------------------

inline constexpr const char16_t* kPatientSection = u"PATIENT DATA";
inline constexpr const char16_t* kSpO2Section = u"SPO2 DATA";
// The test section every download writes.
inline constexpr const char16_t* kFirstTestSection = u"TEST 1";
// The default the readers pass for "Test Count": a file without it is no case.
inline constexpr const char16_t* kNoString = u"no string";

// The most readings one case holds: far above any recording (a reading a
// minute for two months), so a "Count" beyond it is damage, not a recording.
inline constexpr int kMaxCaseReadings = 100000;

// "TEST " followed by the stored "Test Count" text.
CString TestSection(const CString& testCount);
// "TEST n".
CString TestSection(int n);

// ---- Keys ------------------------------------------------------------------------

namespace key {
// PATIENT DATA
inline constexpr const char16_t* Name = u"Name";
inline constexpr const char16_t* ID = u"ID";
inline constexpr const char16_t* TestCount = u"Test Count";
inline constexpr const char16_t* Type = u"Type";
inline constexpr const char16_t* BthAddr = u"BTH_ADDR";
inline constexpr const char16_t* Addr = u"Addr";
inline constexpr const char16_t* Gender = u"Gender";
inline constexpr const char16_t* Birthday = u"Birthday";
inline constexpr const char16_t* Race = u"Race";
inline constexpr const char16_t* Height = u"Height";
inline constexpr const char16_t* Weight = u"Weight";
inline constexpr const char16_t* Age = u"Age";
inline constexpr const char16_t* Phone = u"Phone";

// Test section: patient texts of the test
inline constexpr const char16_t* Medications = u"Medications";
inline constexpr const char16_t* ReferringPhys = u"ReferringPhys";
inline constexpr const char16_t* InterpretingPhys = u"InterprettingPhys";  // spelt so in every stored file
inline constexpr const char16_t* Comments = u"Comments";
inline constexpr const char16_t* ClinicalInterp = u"Clinical Interp";
inline constexpr const char16_t* OutpatientNo = u"OutpatientNo";
inline constexpr const char16_t* AdmissionNo = u"AdmissionNo";
inline constexpr const char16_t* BedNo = u"BedNo";
inline constexpr const char16_t* DepartmentNo = u"DepartmentNo";
inline constexpr const char16_t* Email = u"Email";

// Test section: the recording ("Count" is also the R4 download's PATIENT DATA key)
inline constexpr const char16_t* Count = u"Count";
inline constexpr const char16_t* StartCount = u"StartCount";
inline constexpr const char16_t* DeviceType = u"DeviceType";
inline constexpr const char16_t* ProtocolVersion = u"ProtocolVersion";
inline constexpr const char16_t* TestBeginDate = u"TestBeginDate";
inline constexpr const char16_t* TestEndDate = u"TestEndDate";
inline constexpr const char16_t* YearBegin = u"YearBegin";
inline constexpr const char16_t* MonthBegin = u"MonthBegin";
inline constexpr const char16_t* DayBegin = u"DayBegin";
inline constexpr const char16_t* HourBegin = u"HourBegin";
inline constexpr const char16_t* MinBegin = u"MinBegin";
inline constexpr const char16_t* SecBegin = u"SecBegin";  // SPO2 DATA

// Test section: the schedule
inline constexpr const char16_t* AwakeTime = u"Awake Time";    // half hours
inline constexpr const char16_t* AsleepTime = u"Asleep Time";  // half hours
inline constexpr const char16_t* AwakeHour = u"AwakeHour";
inline constexpr const char16_t* AwakeMin = u"AwakeMin";
inline constexpr const char16_t* AwakeDuration = u"AwakeDuration";
inline constexpr const char16_t* AsleepHour = u"AsleepHour";
inline constexpr const char16_t* AsleepMin = u"AsleepMin";
inline constexpr const char16_t* AsleepDuration = u"AsleepDuration";
inline constexpr const char16_t* SpecialHourStart = u"SpecialHourStart";
inline constexpr const char16_t* SpecialMinStart = u"SpecialMinStart";
inline constexpr const char16_t* SpecialDuration = u"SpecialDuration";
inline constexpr const char16_t* SpecialHourEnd = u"SpecialHourEnd";
inline constexpr const char16_t* SpecialMinEnd = u"SpecialMinEnd";
inline constexpr const char16_t* AutoMode = u"AutoMode";
inline constexpr const char16_t* TimePeriod = u"TimePeriod";
inline constexpr const char16_t* IsDisplay = u"IsDisplay";
inline constexpr const char16_t* MeasureMode = u"MeasureMode";
inline constexpr const char16_t* AwakeWarnOnOff = u"AwakeWarnOnOff";
inline constexpr const char16_t* AsleepWarnOnOff = u"AsleepWarnOnOff";
inline constexpr const char16_t* AwakeSysMaxValue = u"AwakeSysMaxValue";
inline constexpr const char16_t* AwakeSysMinValue = u"AwakeSysMinValue";
inline constexpr const char16_t* AwakeDiaMaxValue = u"AwakeDiaMaxValue";
inline constexpr const char16_t* AwakeDiaMinValue = u"AwakeDiaMinValue";
inline constexpr const char16_t* AwakeAvgMaxValue = u"AwakeAvgMaxValue";
inline constexpr const char16_t* AwakeAvgMinValue = u"AwakeAvgMinValue";
inline constexpr const char16_t* AsleepSysMaxValue = u"AsleepSysMaxValue";
inline constexpr const char16_t* AsleepSysMinValue = u"AsleepSysMinValue";
inline constexpr const char16_t* AsleepDiaMaxValue = u"AsleepDiaMaxValue";
inline constexpr const char16_t* AsleepDiaMinValue = u"AsleepDiaMinValue";
inline constexpr const char16_t* AsleepAvgMaxValue = u"AsleepAvgMaxValue";
inline constexpr const char16_t* AsleepAvgMinValue = u"AsleepAvgMinValue";
inline constexpr const char16_t* MaxPressureValue = u"MaxPressureValue";

// SPO2 DATA
inline constexpr const char16_t* DataCount = u"DataCount";
inline constexpr const char16_t* DataPack = u"DATA PACK";
}  // namespace key

// Key of reading i (from 1): "i" in decimal.
CString ReadingKey(int i);
// Key of reading i's comment: "C" followed by i.
CString CommentKey(int i);

// ---- Reading lines ---------------------------------------------------------------

enum class LineKind { None = 0, Short = 1, Long = 2 };

inline constexpr int kShortLineLength = 26;
inline constexpr int kShortLineLength25 = 25;
inline constexpr int kLongLineLength = 43;

// Short (24 to 26 characters), Long (43) or None (any other length).
LineKind LineKindOf(const CString& line);
LineKind LineKindOf(std::u16string_view line);
// Position of the exclusion digit ('0' included, '1' excluded).
constexpr int ExclusionPos(LineKind kind) { return kind == LineKind::Long ? 42 : 22; }

enum class OffsetCoding {
    Hex,      // six hex digits, sign digit at 24 ("1" negative)
    Decimal,  // seven decimal digits "%07d" (R4 family builds)
};
// The coding of the build's device family.
OffsetCoding BuildOffsetCoding();

// The 26-character line. Systolic above 270 is written as 0; an implausible
// reading (not systolic > mean > diastolic) has its pressures written as 0.
// The exclusion digit is '1' when the reading is excluded or its error code is
// neither 0 nor 3.
CString FormatShortLine(const BpReading& reading, OffsetCoding coding);
// The 43-character line; every value as it stands, exclusion digit last.
CString FormatLongLine(const BpReading& reading);
// The HV9 family's 25-character line: "00", the values (all '0' for an error
// code other than 0, 3 or 4), the offset's magnitude (low 16 bits) at 12-15,
// "0000", the exclusion digit, "0" and the sign digit ('1' for a negative offset).
CString FormatShortLineHV9(const BpReading& reading);
// The TQ7 family's 25-character line; `bpModeFlag` writes marker, exclusion
// digit and device value as '0' (an error code other than 0 or 3 still sets
// the exclusion digit).
CString FormatShortLineTQ7(const BpReading& reading, bool bpModeFlag);

// Decodes a short line (24 to 26 characters). A non-hex character counts as 0.
// The reading is included when its exclusion digit is '0' (or missing) and its
// values are plausible. The date and time are left 0: the caller adds
// offsetMinutes to the test start.
BpReading ParseShortLine(const CString& line, const CString& comment, int index, OffsetCoding coding);
BpReading ParseShortLine(std::u16string_view line, int index, OffsetCoding coding);  // without a comment
// Decodes a long line (43 characters); each field reads up to its first
// non-hex character. offsetMinutes is left 0: the caller derives it.
BpReading ParseLongLine(const CString& line, const CString& comment, int index);
BpReading ParseLongLine(std::u16string_view line, int index);  // without a comment
// The hex number at positions 12-15 of a short line (up to the first non-hex
// character): the only offset the R2, R2X and TQ7 loaders use.
uint32_t ShortLineLowOffset(const CString& line);
uint32_t ShortLineLowOffset(std::u16string_view line);

// ---- SpO2 samples ------------------------------------------------------------------

// One sample is 12 characters "%02X%02X%08X": SpO2, pulse, seconds.
inline constexpr int kSpO2GroupLength = 12;
// The value "DATA PACK" holds when the samples are in the side file.
inline constexpr const char16_t* kSpO2InSideFile = u"SPO";

// The 12 characters of one sample; each field is cut to its width.
std::u16string FormatSpO2Group(const SpO2Sample& sample);
// The sample at text[pos...pos+11], each field read up to its first non-hex
// character (raw values: the loader clamps them).
void ParseSpO2Group(const CString& text, int pos, uint32_t& spo2, uint32_t& pulse, uint32_t& seconds);
void ParseSpO2Group(std::u16string_view text, int pos, uint32_t& spo2, uint32_t& pulse, uint32_t& seconds);
// The side file of a case path: the text up to and including its last "."
// followed by "SPO" (".SPO" appended when the path has no ".").
CString SpO2SidePath(const CString& casePath);

}  // namespace kv::casefmt
