// Draws the toolbar image strips (32 x 32 per button, in button order) and the
// program icon. The output is committed; the program only reads the files.
//   artwork OUTPUT_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {
using Draw = std::function<void(QPainter&)>;

const QColor kInk(40, 60, 110);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 70);
const QColor kBlue(40, 110, 200);
const QColor kPaper(250, 250, 245);

// Round caps and joins by default; the width is in cell units, as Strip only translates and does
// not scale.
QPen pen(const QColor& c, qreal w = 2.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws an arrow above an open tray inside a 32 x 32 cell. Since y grows downwards, the down arrow
// has its tip at y = 22 and the up arrow at y = 4.
void arrow(QPainter& p, bool down, const QColor& c) {
    p.setPen(pen(c, 3));
    // The shaft ends 2 units before the tip (20 against 22, or 6 against 4), so the round cap of
    // the 3-wide pen, which adds 1.5, does not stick out past the head.
    p.drawLine(QPointF(16, down ? 4 : 22), QPointF(16, down ? 20 : 6));
    QPainterPath head;
    if (down) { head.moveTo(9, 14); head.lineTo(16, 22); head.lineTo(23, 14); }
    else { head.moveTo(9, 12); head.lineTo(16, 4); head.lineTo(23, 12); }
    // drawPath fills open paths too; with a brush set, the head would become a solid triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    p.setPen(pen(kInk, 2));
    p.drawLine(QPointF(5, 22), QPointF(5, 28));
    p.drawLine(QPointF(5, 28), QPointF(27, 28));
    p.drawLine(QPointF(27, 28), QPointF(27, 22));
}

// Maps a button name to the function that paints it. Each function works in a cell from (0, 0) to
// (32, 32) and sets the pens and brushes it needs, because Strip hands it a painter in default
// state apart from antialiasing and the shift. A name used in main's strip lists must have an
// entry here.
std::map<QString, Draw> Drawings() {
    std::map<QString, Draw> d;
    d["download"] = [](QPainter& p) { arrow(p, true, kGreen); };
    d["upload"] = [](QPainter& p) { arrow(p, false, kBlue); };
    d["open"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.setBrush(QColor(240, 200, 90));
        QPolygonF back({{3, 8}, {12, 8}, {15, 11}, {29, 11}, {29, 27}, {3, 27}});
        p.drawPolygon(back);
        p.setBrush(QColor(250, 220, 120));
        // Painted second so that it covers the lower part of the back polygon.
        QPolygonF front({{3, 27}, {8, 15}, {31, 15}, {27, 27}});
        p.drawPolygon(front);
    };
    d["trend"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.drawLine(4, 4, 4, 28);
        p.drawLine(4, 28, 29, 28);
        p.setPen(pen(kRed, 2.5));
        QPolygonF sys({{6, 14}, {11, 9}, {16, 13}, {21, 6}, {27, 10}});
        p.drawPolyline(sys);
        p.setPen(pen(kBlue, 2.5));
        // The y values stay between 16 and 23 while the red line keeps to 6 to 14, so the two
        // curves do not cross.
        QPolygonF dia({{6, 23}, {11, 19}, {16, 22}, {21, 16}, {27, 20}});
        p.drawPolyline(dia);
    };
    d["spo2"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.drawLine(4, 28, 29, 28);
        p.setPen(pen(kBlue, 2.5));
        p.drawPolyline(QPolygonF({{4, 10}, {10, 10}, {13, 20}, {16, 10}, {29, 10}}));
        QFont f("Sans", 8, QFont::Bold);
        p.setFont(f);
        // Text is drawn with the pen, so the colour is set here and not through a brush.
        p.setPen(kRed);
        p.drawText(QRectF(4, 12, 26, 16), Qt::AlignRight | Qt::AlignBottom, "O2");
    };
    d["edit"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 4, 18, 24));
        // Gives four lines, at y = 9, 13, 17 and 21, inside the sheet that spans 4 to 28.
        for (int y = 9; y <= 21; y += 4) p.drawLine(7, y, 19, y);
        p.setPen(pen(QColor(190, 120, 30), 4));
        p.drawLine(QPointF(14, 27), QPointF(28, 11));
        p.setPen(pen(kInk, 1.5));
        // The thin line continues from (14, 27), where the thick stroke starts, and so forms the
        // point.
        p.drawLine(QPointF(12, 29), QPointF(14, 27));
    };
    d["histogram"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.drawLine(3, 28, 29, 28);
        const int h[] = {8, 16, 22, 13, 6};
        for (int i = 0; i < 5; ++i) {
            p.setBrush(i % 2 ? kBlue : kGreen);
            // Bars are 4 wide at a pitch of 5 and are measured up from the axis at y = 28. For i =
            // 2 the height is 22, so the bar starts at x = 15 and spans y = 6 to 28.
            p.drawRect(QRectF(5 + i * 5, 28 - h[i], 4, h[i]));
        }
    };
    d["pie"] = [](QPainter& p) {
        QRectF r(4, 4, 24, 24);
        p.setPen(pen(Qt::white, 1));
        p.setBrush(kRed);
        // Qt takes angles in sixteenths of a degree, counted anticlockwise from three o'clock. The
        // slices start at 90, 220 and 310 degrees and span 130, 90 and 140, which adds up to 360;
        // a changed span must be made up in another slice and in the start angles.
        p.drawPie(r, 90 * 16, 130 * 16);
        p.setBrush(kGreen);
        p.drawPie(r, 220 * 16, 90 * 16);
        p.setBrush(kBlue);
        p.drawPie(r, 310 * 16, 140 * 16);
    };
    d["correlation"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.drawLine(4, 4, 4, 28);
        p.drawLine(4, 28, 29, 28);
        p.setBrush(kBlue);
        // The dots are fill without outline, which keeps them at a radius of 1.8; the line after
        // them needs its own pen again.
        p.setPen(Qt::NoPen);
        const QPointF pts[] = {{8, 24}, {11, 20}, {14, 21}, {16, 15}, {19, 16}, {22, 11}, {25, 9}, {13, 17}};
        for (const QPointF& c : pts) p.drawEllipse(c, 1.8, 1.8);
        p.setPen(pen(kRed, 1.5));
        p.drawLine(QPointF(6, 26), QPointF(28, 6));
    };
    d["report"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.setBrush(QColor(210, 215, 225));
        p.drawRect(QRectF(3, 13, 26, 11));
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 4, 16, 9));
        // The lower sheet starts at y = 20, above the grey box's bottom edge at 24, so it has to
        // be painted after the box to lie over it.
        p.drawRect(QRectF(8, 20, 16, 9));
        p.setPen(pen(kRed, 1.5));
        p.drawLine(11, 24, 21, 24);
        p.drawLine(11, 27, 18, 27);
    };
    d["statistics"] = [](QPainter& p) {
        QFont f("Serif", 22, QFont::Bold);
        p.setFont(f);
        p.setPen(kInk);
        // The capital sigma is given by its code point, so the result does not depend on the
        // encoding of the source file.
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString(QChar(0x03A3)));
    };
    d["info"] = [](QPainter& p) {
        p.setPen(pen(kBlue, 2));
        p.setBrush(QColor(225, 235, 250));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        QFont f("Serif", 15, QFont::Bold);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, "i");
    };
    d["wearing"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.setBrush(QColor(120, 150, 200));
        p.drawRoundedRect(QRectF(6, 6, 20, 12), 3, 3);
        // Without this the brush of the rounded box would also fill the area under the open curve.
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(kInk, 2));
        QPainterPath tube;
        tube.moveTo(16, 18);
        tube.cubicTo(16, 26, 26, 22, 26, 29);
        p.drawPath(tube);
        p.setBrush(kPaper);
        p.drawRect(QRectF(20, 26, 10, 4));
    };
    d["help"] = [](QPainter& p) {
        p.setPen(pen(kGreen, 2));
        p.setBrush(QColor(225, 245, 230));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        QFont f("Sans", 15, QFont::Bold);
        p.setFont(f);
        p.setPen(kGreen);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, "?");
    };
    d["exit"] = [](QPainter& p) {
        p.setPen(pen(kInk));
        p.setBrush(QColor(180, 140, 100));
        p.drawRect(QRectF(6, 4, 14, 24));
        p.setPen(pen(kRed, 3));
        // All three lines end at (29, 16), which makes the arrow tip.
        p.drawLine(QPointF(16, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    };
    return d;
}

// Paints the named drawings side by side, cell i starting at x = 32 * i, so the list order is the
// button order. The same name may occur in several strips.
QImage Strip(const std::vector<QString>& names, const std::map<QString, Draw>& d) {
    // Black is the toolbar's mask colour: the background stays light grey.
    QImage img(32 * static_cast<int>(names.size()), 32, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < names.size(); ++i) {
        // Save and restore undo the shift and the pen, brush and font a drawing leaves behind.
        // Without them the shifts would add up: cell 2 would start at 32 + 64 = 96, not 64.
        p.save();
        p.translate(32.0 * static_cast<double>(i), 0);
        // at() throws std::out_of_range for a name without a drawing, so a misspelt name stops the
        // tool.
        d.at(names[i])(p);
        p.restore();
    }
    return img;
}

// Coordinates below are in a 64-unit square that the painter scales to the wanted size; for 160
// pixels the factor is 2.5, and the pen width grows with it.
QImage Logo(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the area outside the rounded square must be
    // cleared.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 160));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QPainterPath heart;
    // Four curves start and end at the bottom point (32, 52). The right half mirrors the left
    // about x = 32, for example control point 8 against 56, so edit both sides together.
    heart.moveTo(32, 52);
    heart.cubicTo(8, 36, 10, 14, 24, 14);
    heart.cubicTo(29, 14, 32, 18, 32, 22);
    heart.cubicTo(32, 18, 35, 14, 40, 14);
    heart.cubicTo(54, 14, 56, 36, 32, 52);
    p.setBrush(QColor(230, 60, 60));
    p.drawPath(heart);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{10, 32}, {22, 32}, {26, 24}, {31, 40}, {36, 28}, {40, 32}, {54, 32}}));
    return img;
}
}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed;
    // this one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, because Qt removes the options it recognises
    // from argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const auto d = Drawings();
    // The number becomes part of the file name: 186 gives Toolbar186.png with nine cells, 288
    // pixels wide.
    const std::map<int, std::vector<QString>> strips = {
        {186, {"download", "open", "trend", "edit", "histogram", "pie", "report", "help", "exit"}},
        {142, {"wearing", "upload", "download", "open", "trend", "edit", "histogram", "pie", "correlation",
               "report", "statistics", "info", "help", "exit"}},
        {176, {"wearing", "upload", "download", "open", "trend", "edit", "histogram", "pie", "correlation",
               "report", "statistics", "info", "help", "exit"}},
        {189, {"wearing", "upload", "download", "open", "trend", "edit", "histogram", "pie", "correlation",
               "report", "statistics", "info", "help", "exit"}},
        {165, {"wearing", "upload", "download", "open", "trend", "spo2", "edit", "histogram", "pie",
               "correlation", "report", "statistics", "info", "help", "exit"}},
        {241, {"upload", "download", "open", "trend", "spo2", "edit", "histogram", "pie", "correlation",
               "report", "statistics", "info", "help", "exit"}},
    };
    bool ok = true;
    // save() stands left of && so that it runs even after an earlier failure; the remaining
    // pictures are still written and the exit code tells of the error.
    for (const auto& [id, names] : strips)
        ok = Strip(names, d).save(out + QString("/Toolbar%1.png").arg(id)) && ok;
    ok = Logo(64).save(out + "/Logo.png") && ok;
    {
        // The view's picture while no case is open: opaque, on white.
        QImage bmp(160, 160, QImage::Format_RGB32);
        bmp.fill(Qt::white);
        QPainter p(&bmp);
        p.drawImage(0, 0, Logo(160));
        // The painter has to finish with the image before it is saved; its scope ends later than
        // that.
        p.end();
        ok = bmp.save(out + "/Logo.bmp", "BMP") && ok;
    }
    ok = Logo(32).save(out + "/Logo.ico", "ICO") && ok;
    return ok ? 0 : 1;
}
