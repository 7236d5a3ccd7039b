/*
 * Loads the exchange files of a report into the ReportData structures. LoadFromFiles reads the
 * header first, and the switches in it decide which page files are opened. Each ReadReportFile
 * overload hands a lambda to ReadWith, which takes the whole file into memory and lets an
 * ExchangeReader walk through it once. The reader looks for no names or offsets, so the order of
 * calls in an overload is the file format, and moving one shifts what follows. A file that ends
 * early is no error: fields before the cut are filled, later ones keep their values.
 */
#include "reportfill/ReportData.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Debug.h"
#include "platform/Files.h"

namespace {

// Reads fields one after the other from the bytes of one file. Once a field
// does not fit in what is left, reading stops for good and every later target
// keeps its value.
class ExchangeReader {
public:
    explicit ExchangeReader(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}

    // Gives 0 after a stop even if bytes are left, so lengths limited by it cannot reach into
    // them.
    size_t Remaining() const { return m_stopped ? 0 : m_bytes.size() - m_pos; }

    // All or nothing: with 2 bytes left, a request for 4 copies none and sets the stop. The stop
    // has to last, or a smaller field after it would be filled from bytes that belong to the one
    // that failed.
    bool Raw(void* out, size_t n) {
        if (m_stopped || m_bytes.size() - m_pos < n) {
            m_stopped = true;
            return false;
        }
        std::memcpy(out, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    // Little-endian file, little-endian machine: values are copied as stored.
    template <class T>
    bool Value(T& v) {
        // The size of the target type is the width of the field in the file. Changing the type of
        // a member that is read this way therefore changes the format, and T must be a type that
        // can be copied byte by byte.
        T tmp;
        if (!Raw(&tmp, sizeof tmp)) return false;
        v = tmp;
        return true;
    }
    // The number of items comes from the declared array, not from the file, so resizing a member
    // array changes how many values are read.
    template <class T, size_t N>
    void Values(T (&a)[N]) {
        for (auto& v : a) Value(v);
    }

    // int32 byte count, then UTF-16LE text; an odd count reads all its bytes and
    // drops the last one; a count beyond the data takes what is there.
    void WString(CString& s) {
        int32_t n = 0;
        if (!Value(n)) return;
        // Has to come before the cast: -1 as a size_t would be a huge count and swallow the rest
        // of the file. A negative count now gives an empty text and reading goes on.
        if (n < 0) n = 0;
        size_t bytes = std::min<size_t>(static_cast<size_t>(n), Remaining());
        // A count of 7 makes 3 characters, while the position still moves on by 7, so the next
        // field starts where the writer put it.
        std::u16string text(bytes / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(m_bytes[m_pos + 2 * i] | (m_bytes[m_pos + 2 * i + 1] << 8));
        m_pos += bytes;
        if (bytes < static_cast<size_t>(n)) m_stopped = true;
        s = CString(std::move(text));
    }
    // int32 character count, then twice as many bytes of UTF-16LE text.
    void CString16(CString& s) {
        int32_t n = 0;
        if (!Value(n)) return;
        if (n < 0) n = 0;
        // Halving what is left, rather than doubling the count, keeps the comparison free of
        // overflow.
        size_t chars = std::min<size_t>(static_cast<size_t>(n), Remaining() / 2);
        std::u16string text(chars, u'\0');
        for (size_t i = 0; i < chars; ++i)
            text[i] = static_cast<char16_t>(m_bytes[m_pos + 2 * i] | (m_bytes[m_pos + 2 * i + 1] << 8));
        m_pos += 2 * chars;
        // A count of 10 with 15 bytes left gives 7 characters and one stray byte. The stop keeps
        // that byte from being read as the next field.
        if (chars < static_cast<size_t>(n)) m_stopped = true;
        s = CString(std::move(text));
    }
    // int32 byte count, then 8-bit text.
    void AString(std::string& s) {
        int32_t n = 0;
        if (!Value(n)) return;
        if (n < 0) n = 0;
        size_t bytes = std::min<size_t>(static_cast<size_t>(n), Remaining());
        // The bytes are taken over without conversion, and the explicit length keeps zero bytes
        // inside the text.
        s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), bytes);
        m_pos += bytes;
        if (bytes < static_cast<size_t>(n)) m_stopped = true;
    }
    // int32 count, then that many fixed-size items; only whole items are kept,
    // and no more are made than the remaining bytes can hold.
    template <class T, class ReadItem>
    void Vector(std::vector<T>& v, size_t itemBytes, ReadItem readItem) {
        int32_t n = 0;
        if (!Value(n)) return;
        // Cleared only once the count has been read: a file that ended earlier leaves the old
        // items, while a count of 0 or less empties the list.
        v.clear();
        if (n <= 0) return;
        // A count from the file must not decide the allocation alone. A count of a million with
        // 120 bytes left and items of 12 reserves room for 10. For items of varying length,
        // itemBytes is the smallest possible size; it must not be 0.
        v.reserve(std::min<size_t>(static_cast<size_t>(n), Remaining() / itemBytes));
        for (int32_t k = 0; k < n; ++k) {
            T item{};
            // The first item that fails ends the loop, so an overlarge count does not keep it
            // running. The item is a local, so its half-read fields are dropped with it.
            if (!readItem(*this, item)) break;
            v.push_back(std::move(item));
        }
    }

    void Extreme(ReportExtreme& e) {
        Value(e.Value); Value(e.Hour); Value(e.Minute); Value(e.Day); Value(e.Month); Value(e.Year);
    }
    bool Stopped() const { return m_stopped; }

private:
    std::vector<unsigned char> m_bytes;
    // Never passes m_bytes.size(), since each step is checked or limited first; the subtractions
    // above rely on this.
    size_t m_pos = 0;
    bool m_stopped = false;
};

// Fails only if the file cannot be opened. An empty file succeeds with no bytes, and the fields
// then keep their values.
bool LoadBytes(const CString& path, std::vector<unsigned char>& bytes) {
    CString p = kv::ResolvePathCase(path);
    std::ifstream in(p.ToUtf8(), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The result says that the file was opened, not that it was complete; a reader that stopped
// halfway still gives true.
template <class Fn>
bool ReadWith(const CString& path, Fn fn) {
    std::vector<unsigned char> bytes;
    if (!LoadBytes(path, bytes)) return false;
    ExchangeReader r(std::move(bytes));
    fn(r);
    return true;
}

bool ReadEvent(ExchangeReader& r, ReportSpO2Event& e) {
    // All five words or none: a cut-off event is not kept.
    int32_t w[5];
    for (auto& x : w)
        if (!r.Value(x)) return false;
    e = {w[0], w[1], w[2], w[3], w[4]};
    return true;
}

}  // namespace

bool ReadReportFile(const CString& path, ReportHeader& h) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Values(h.PageOn);
        r.Value(h.Page12On);
        r.Value(h.Page12Kind);
        r.Value(h.Pages45Combined);
        r.WString(h.PatientName);
        r.WString(h.PatientID);
        r.WString(h.ReportTitle);
        // Here the year comes first, whereas Extreme reads hour, minute, day, month, year. The two
        // cannot share a helper.
        for (ReportTime* t : {&h.TestBegin, &h.TestEnd}) {
            r.Value(t->Year); r.Value(t->Month); r.Value(t->Day); r.Value(t->Hour); r.Value(t->Minute);
        }
        r.Value(h.DurationHours);
        r.Value(h.DurationMinutes);
        r.Value(h.DeviceType);
    });
}

bool ReadReportFile(const CString& path, ReportPatientInfo& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.WString(p.Address); r.WString(p.Phone); r.WString(p.Race);
        r.Value(p.BirthYear); r.Value(p.BirthMonth); r.Value(p.BirthDay);
        r.WString(p.SexText);
        r.Value(p.Height); r.Value(p.Weight); r.Value(p.Age);
        // The order of this list is the order in the file, not just a way to save lines.
        for (CString* s : {&p.Medications, &p.ReferringPhys, &p.InterprettingPhys, &p.Comments, &p.OutpatientNo,
                           &p.AdmissionNo, &p.BedNo, &p.DepartmentNo, &p.Email})
            r.WString(*s);
        r.Extreme(p.MaxSys); r.Extreme(p.MinSys); r.Value(p.MeanSys);
        r.Extreme(p.MaxDia); r.Extreme(p.MinDia);
        r.Value(p.MeanDia); r.Value(p.AwakeMeanSys); r.Value(p.AwakeMeanDia);
        r.Value(p.AsleepMeanSys); r.Value(p.AsleepMeanDia);
        // Limits go awake, asleep for systolic and then for diastolic, but the loads below go
        // systolic, diastolic for awake and then for asleep. Pages 2 and 3 keep the same two
        // orders. Mixing them up would still compile and read without a failure.
        r.Value(p.AwakeSysLimit); r.Value(p.AsleepSysLimit); r.Value(p.AwakeDiaLimit); r.Value(p.AsleepDiaLimit);
        for (double* d : {&p.AwakeSysLoad, &p.AwakeDiaLoad, &p.AsleepSysLoad, &p.AsleepDiaLoad, &p.AwakeSysCV,
                          &p.AwakeDiaCV, &p.AsleepSysCV, &p.AsleepDiaCV, &p.AllSysCV, &p.AllDiaCV, &p.SysNightDip,
                          &p.DiaNightDip})
            r.Value(*d);
        r.Value(p.DipLowLimit); r.Value(p.DipHighLimit); r.Value(p.DayLoadLimit); r.Value(p.NightLoadLimit);
        r.Value(p.HourlyIndexSys); r.Value(p.HourlyIndexDia); r.Value(p.RegressionSlopeComplement);
    });
}

bool ReadReportFile(const CString& path, ReportPage2Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Value(p.ValidCount); r.Value(p.TotalCount); r.Value(p.ValidShare);
        r.Value(p.AsleepCount); r.Value(p.AwakeCount);
        r.Value(p.AwakeSysLimit); r.Value(p.AsleepSysLimit); r.Value(p.AwakeDiaLimit); r.Value(p.AsleepDiaLimit);
        // Five quantities for each group, with the groups in the order all, awake, asleep.
        for (ReportStatBlock* blocks : {p.AllStats, p.AwakeStats, p.AsleepStats})
            for (int q = 0; q < 5; ++q) {
                r.Extreme(blocks[q].Max);
                r.Extreme(blocks[q].Min);
                r.Value(blocks[q].Mean);
            }
        for (double* d : {&p.AwakeSysLoad, &p.AwakeDiaLoad, &p.AsleepSysLoad, &p.AsleepDiaLoad, &p.AllSysLoad,
                          &p.AllDiaLoad})
            r.Value(*d);
        // Here the order is awake, asleep, all, unlike the blocks above. The arrays are passed as
        // plain pointers, which lose their length, so the 4 is written out and each array must
        // hold that many.
        for (double* a : {p.AwakeSD, p.AsleepSD, p.AllSD, p.AwakeSE, p.AsleepSE, p.AllSE, p.AwakeCV, p.AsleepCV,
                          p.AllCV})
            for (int k = 0; k < 4; ++k) r.Value(a[k]);
    });
}

bool ReadReportFile(const CString& path, ReportPage3Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Value(p.TestHours); r.Value(p.TestMinutes); r.Value(p.ValidCount);
        r.Value(p.AwakeSysLimit); r.Value(p.AsleepSysLimit); r.Value(p.AwakeDiaLimit); r.Value(p.AsleepDiaLimit);
        r.Value(p.AwakeSysLoad); r.Value(p.AwakeDiaLoad); r.Value(p.AsleepSysLoad); r.Value(p.AsleepDiaLoad);
        // These means are stored as floats, 4 bytes each, so they cannot join a list of double
        // pointers.
        for (float* f : {&p.AwakeMeanSys, &p.AwakeMeanDia, &p.AwakeMeanPP, &p.AwakeMeanPulse, &p.AsleepMeanSys,
                         &p.AsleepMeanDia, &p.AsleepMeanPP, &p.AsleepMeanPulse})
            r.Value(*f);
        r.WString(p.ClinicalInterp);
    });
}

bool ReadReportFile(const CString& path, ReportReadings& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        // 15 int32, at least the 4-byte count of the text and its flag byte.
        r.Vector(p.Readings, 65, [](ExchangeReader& rr, BpReading& b) {
            int32_t* f[15] = {&b.index, &b.systolic, &b.diastolic, &b.pulse, &b.mean, &b.errorCode,
                              &b.deviceValue, &b.reserved, &b.marker, &b.hour, &b.minute, &b.day,
                              &b.month, &b.year, &b.offsetMinutes};
            for (int32_t* x : f)
                if (!rr.Value(*x)) return false;
            rr.CString16(b.comment);
            // CString16 reports no failure itself. If the comment was cut short the reader has
            // stopped, so this read fails and the whole reading is dropped.
            return rr.Value(b.included);
        });
        // Comes after the list, so if the readings are cut off, the day window and limits that
        // FillPage11 takes from here keep their former values.
        r.Values(p.Tail);
    });
}

bool ReadReportFile(const CString& path, ReportPage6Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.WString(p.PeriodName);
        r.Values(p.SysClassShare);
        r.Values(p.DiaClassShare);
        r.Values(p.PulseClassShare);
    });
}

bool ReadReportFile(const CString& path, ReportPage7Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.WString(p.PeriodName);
        for (ReportBandBlock& b : p.Blocks) {
            r.Extreme(b.Max); r.Extreme(b.Min); r.Value(b.Mean);
            r.Value(b.BandLow); r.Value(b.BandHigh);
            // Stored from below to above; FillPage7 draws the slices the other way round.
            r.Value(b.Below); r.Value(b.Within); r.Value(b.Above);
        }
    });
}

bool ReadReportFile(const CString& path, CorrelationData& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Value(p.slopeDiaOnSys); r.Value(p.interceptDiaOnSys); r.Value(p.slopeSysOnDia); r.Value(p.interceptSysOnDia);
        r.Value(p.centreSys); r.Value(p.centreDia); r.Value(p.r);
        auto point = [](ExchangeReader& rr, CorrelationPoint& pt) {
            // Both are read before the point is set. Two int32 make the 8 bytes passed to Vector
            // below.
            int32_t s, d;
            if (!rr.Value(s) || !rr.Value(d)) return false;
            pt = {s, d};
            return true;
        };
        r.Vector(p.awakePoints, 8, point);
        r.Vector(p.asleepPoints, 8, point);
    });
}

bool ReadReportFile(const CString& path, ReportPage9Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Values(p.AwakeCount); r.Values(p.AsleepCount);
        r.Value(p.AwakeSysLimit); r.Value(p.AsleepSysLimit); r.Value(p.AwakeDiaLimit); r.Value(p.AsleepDiaLimit);
        r.Values(p.OverShare);
        r.Values(p.AwakeSysShare); r.Values(p.AwakeDiaShare); r.Values(p.AsleepSysShare); r.Values(p.AsleepDiaShare);
    });
}

bool ReadReportFile(const CString& path, ReportPage10Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Value(p.PulseCount); r.Value(p.MeanCount); r.Value(p.PpCount);
        r.Values(p.PulseShare); r.Values(p.MeanShare); r.Values(p.PpShare);
    });
}

bool ReadReportFile(const CString& path, ReportSpO2Data& p) {
    return ReadWith(path, [&](ExchangeReader& r) {
        r.Vector(p.Samples, 12, [](ExchangeReader& rr, ReportSpO2Sample& s) {
            int32_t a, b, c;
            if (!rr.Value(a) || !rr.Value(b) || !rr.Value(c)) return false;
            s = {a, b, c};
            return true;
        });
        ReportSpO2Criteria& c = p.SpO2Criteria;
        // Eight words here but seven for the pulse criteria further down, which have no
        // CriterialLevel. One shared list would shift the text that follows by 4 bytes.
        for (int32_t* x : {&c.MaxTime, &c.MinTime, &c.Desaturation, &c.MaxDrop, &c.MinSpO2, &c.MaxSpO2,
                           &c.SwingInd, &c.CriterialLevel})
            r.Value(*x);
        r.AString(c.Text);
        // 20 is the size of the five int32 that ReadEvent takes.
        r.Vector(p.SpO2Events, 20, ReadEvent);
        r.Value(p.BeginSecond);
        r.Values(p.EndTime);
        r.Values(p.Window);
        ReportPRCriteria& pr = p.PRCriteria;
        for (int32_t* x : {&pr.MaxTime, &pr.MinTime, &pr.Desaturation, &pr.MaxDrop, &pr.MinPR, &pr.MaxPR,
                           &pr.SwingInd})
            r.Value(*x);
        r.AString(pr.Text);
        r.Vector(p.PulseEvents, 20, ReadEvent);
        for (ReportStatWord& w : p.SpO2Stats) r.Value(w);
        r.Values(p.NadirClassCount);
        r.Values(p.LevelShare);
        r.Values(p.CumulativeShare);
    });
}

// False means the header file was not found, and nothing has been changed then. The results of the
// page files are ignored, so a missing one leaves its page as it was. The names are appended
// directly, so dir must end with a separator.
bool ReportData::LoadFromFiles(const CString& dir) {
    CString head = dir + u"Report.txt";
    OutputDebugStringW((head + u"\r\n").GetString());
    if (!PathFileExistsW(head.GetString())) return false;
    ReadReportFile(head, Header);

    auto page = [&](const char16_t* name) { return dir + name; };
    // Counted from 0, so on[5] switches page 6. A page that is off is not cleared and keeps what
    // this object held before.
    const int32_t* on = Header.PageOn;
    if (on[0]) ReadReportFile(page(u"1.rp"), Page1);
    if (on[1]) ReadReportFile(page(u"2.rp"), Page2);
    if (on[2]) ReadReportFile(page(u"3.rp"), Page3);
    // Pages 4 and 5 share one file, so either switch is enough to load it.
    if (on[3] || on[4]) ReadReportFile(page(u"45.rp"), Page45);
    if (on[5]) ReadReportFile(page(u"6.rp"), Page6);
    if (on[6]) ReadReportFile(page(u"7.rp"), Page7);
    if (on[7]) ReadReportFile(page(u"8.rp"), Page8);
    if (on[8]) ReadReportFile(page(u"9.rp"), Page9);
    if (on[9]) ReadReportFile(page(u"10.rp"), Page10);
    if (on[10]) ReadReportFile(page(u"11.rp"), Page11);
    // Page 12 has its own switch in the header, outside the PageOn array.
    if (Header.Page12On) ReadReportFile(page(u"12.rp"), Page12);
    return true;
}
