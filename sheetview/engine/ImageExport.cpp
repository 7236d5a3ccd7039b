// Page images: Qt's image writers for JPEG, TIFF, PNG and BMP, and a GIF
// writer of our own (Qt reads GIF but cannot write it).
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "sheetview/engine/Render.h"

namespace kv::sheet {

namespace {

// LZW as GIF packs it: variable code width from minCodeSize + 1 up to 12 bits,
// a clear code when the table is full, codes packed low bit first.
class LzwWriter {
public:
    // Pixel values must lie below 1 << minCodeSize, because the codes from there on stand for
    // clear, end and runs of pixels. The output gets nothing until Flush.
    LzwWriter(int minCodeSize, QByteArray& out) : m_min(minCodeSize), m_out(out) { Reset(); }

    // The code must fit the current width. Fewer than 8 bits wait between calls, so even a 12-bit
    // code leaves at most 19 of the 32 bits in use.
    void Put(int code) {
        m_acc |= static_cast<std::uint32_t>(code) << m_accBits;
        m_accBits += m_width;
        while (m_accBits >= 8) {
            m_bytes.push_back(static_cast<char>(m_acc & 0xFF));
            m_acc >>= 8;
            m_accBits -= 8;
        }
    }

    // Grows a known run pixel by pixel and emits its code once the next pixel makes the run
    // unknown. With minCodeSize 2, the pixels 0 0 0 0 give clear 4, then 0 (storing the pair as
    // 6), 6, 0 and the end code 5.
    void Encode(const std::vector<std::uint8_t>& pixels) {
        Put(Clear());
        if (pixels.empty()) {
            Put(Clear() + 1);
            Flush();
            return;
        }
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const int c = pixels[i];
            // A prefix stays below 4096 and a pixel below 256, so each pair has a key of its own
            // within 20 bits.
            const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(c);
            auto it = m_table.find(key);
            if (it != m_table.end()) {
                prefix = it->second;
                continue;
            }
            Put(prefix);
            if (m_next < 4095) {
                // With minCodeSize 2 the codes start 3 bits wide and the first free one is 6; the
                // width becomes 4 once code 8 is stored and m_next is 9.
                m_table.emplace(key, m_next++);
                // The decoder widens its codes one code later than the encoder adds them.
                if (m_next > (1 << m_width) && m_width < 12) ++m_width;
            } else {
                // The clear code has to go out at the old width, so it comes before Reset narrows
                // the codes again.
                Put(Clear());
                Reset();
            }
            prefix = c;
        }
        Put(prefix);
        Put(Clear() + 1);
        Flush();
    }

private:
    int Clear() const { return 1 << m_min; }
    void Reset() {
        m_table.clear();
        m_width = m_min + 1;
        m_next = Clear() + 2;
    }
    // Pads the last byte with zero bits, then cuts the bytes into blocks of at most 255, each led
    // by its length; a zero length ends the data. 600 bytes become blocks of 255, 255 and 90.
    void Flush() {
        if (m_accBits > 0) m_bytes.push_back(static_cast<char>(m_acc & 0xFF));
        m_acc = 0;
        m_accBits = 0;
        for (qsizetype i = 0; i < m_bytes.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, m_bytes.size() - i);
            m_out.append(static_cast<char>(n));
            m_out.append(m_bytes.constData() + i, n);
        }
        m_out.append('\0');
    }

    int m_min;
    QByteArray& m_out;
    QByteArray m_bytes;
    std::unordered_map<std::uint32_t, int> m_table;
    int m_width = 0;
    int m_next = 0;
    std::uint32_t m_acc = 0;
    int m_accBits = 0;
};

void Put16(QByteArray& b, int v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

bool WriteGif(const QImage& source, const QString& path, QString* error) {
    if (source.isNull() || source.width() > 65535 || source.height() > 65535) {
        if (error) *error = QStringLiteral("the image cannot be written as GIF (empty or larger than 65535 pixels)");
        return false;
    }
    // An exact palette when the page has at most 256 colours, else a colour cube with dithering.
    QImage img = source.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QList<QRgb> colours = img.colorTable();
    if (colours.isEmpty()) colours.push_back(qRgb(255, 255, 255));
    int bits = 1;
    while ((1 << bits) < colours.size()) ++bits;
    // The format stores the table size as a power of two: 5 colours give 3 bits and 8 entries, the
    // last three filled with black. The flag byte is then 0xA2.
    const int tableSize = 1 << bits;

    QByteArray out("GIF89a");
    Put16(out, img.width());
    Put16(out, img.height());
    out.append(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.append('\0');  // background colour index
    out.append('\0');  // no aspect ratio
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, img.width());
    Put16(out, img.height());
    out.append('\0');  // no local colour table, not interlaced
    // GIF allows no code size below 2, so a page of one or two colours has a one-bit table but
    // still starts from 2.
    const int minCode = std::max(2, bits);
    out.append(static_cast<char>(minCode));
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        // Rows are copied one at a time because QImage pads each scan line to a multiple of four
        // bytes.
        pixels.insert(pixels.end(), line, line + img.width());
    }
    LzwWriter(minCode, out).Encode(pixels);
    out.append(';');

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool WriteImage(const QImage& image, const QString& path, int format, QString* error) {
    if (format == 1) return WriteGif(image, path, error);
    static const char* kFormats[5] = {"jpeg", "gif", "tiff", "png", "bmp"};
    // An unknown format falls back to JPEG. The gif entry in the table just keeps the indexes in
    // step, as format 1 has already left for WriteGif.
    if (format < 0 || format > 4) format = 0;
    QImageWriter w(path, kFormats[format]);
    if (format == 0) w.setQuality(92);
    if (format == 2) w.setCompression(1);  // LZW
    const QImage out = format == 3 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (!w.write(out)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, w.errorString());
        return false;
    }
    return true;
}

bool Document::ExportImage(int index, const QString& path, int format, int dpi, QString* error) const {
    if (!ShownSheet(index)) {
        if (error) *error = QStringLiteral("there is no page %1 to export").arg(index + 1);
        return false;
    }
    if (dpi <= 0) dpi = 150;
    dpi = std::min(dpi, 1200);
    // No image beyond 40 million pixels (A4 at 600 dots per inch), whatever the resolution asked.
    constexpr double kMaxPixels = 4e7;
    const double inchesW = PageWidth() / 254.0, inchesH = PageHeight() / 254.0;
    double d = dpi;
    // A4 at 1200 dots per inch would need about 139 million pixels, so d drops to about 643 and
    // the image to about 5318 x 7521.
    if (inchesW * inchesH * d * d > kMaxPixels) d = std::sqrt(kMaxPixels / (inchesW * inchesH));
    const int w = std::max(1, static_cast<int>(std::lround(inchesW * d)));
    const int h = std::max(1, static_cast<int>(std::lround(inchesH * d)));
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) {
        if (error) *error = QStringLiteral("no memory for a page image of %1 x %2 pixels").arg(w).arg(h);
        return false;
    }
    img.fill(Qt::white);
    // Taken from the reduced d rather than dpi, so that the image keeps the page's physical size.
    img.setDotsPerMeterX(static_cast<int>(std::lround(d / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(d / 0.0254)));
    {
        // The painter's scope ends before the image is written, since painting must be finished
        // before the pixels are read.
        QPainter p(&img);
        Render(index, p, QRectF(0, 0, w, h));
    }
    return WriteImage(img, path, format, error);
}

}  // namespace kv::sheet
