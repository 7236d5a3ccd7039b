#pragma once
// The one painter of report pages: the screen, the printer, PDF files and
// page images all go through RenderSheet, so they show the same drawing.
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include "sheetview/engine/Document.h"

class QPainter;

namespace kv::sheet {

// Page coordinates (tenths of a mm) to `target`: scaled uniformly to fit and centred.
QTransform PageTransform(double pageWidth, double pageHeight, const QRectF& target);

// A curve of many points cut down to the first, lowest, highest and last
// point of each quarter of a device pixel column (through `toDevice`); short
// curves come back as they are.
QPolygonF ThinToDevice(const QPolygonF& line, const QTransform& toDevice);

void RenderSheet(const Template& t, const Sheet& sheet, QPainter& painter, const QRectF& target);

// Writes an image; format 0 jpg, 1 gif, 2 tiff, 3 png, 4 bmp.
bool WriteImage(const QImage& image, const QString& path, int format, QString* error);
// A GIF file of an image (Qt reads GIF but does not write it).
bool WriteGif(const QImage& image, const QString& path, QString* error);

}  // namespace kv::sheet
