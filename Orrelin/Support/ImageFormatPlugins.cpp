#include "Orrelin/Support/ImageFormatPlugins.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

namespace qel {

namespace {

// A transparent picture of one pixel.
constexpr char onePixel[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00"
    "\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54"
    "\x78\x9c\x63\x60\x00\x02\x00\x00\x05\x00\x01\x7a\x5e\xab\x3f\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82";

} // namespace

void ImageFormatPlugins::load() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QByteArray bytes = QByteArray::fromRawData(onePixel, sizeof onePixel - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    (void)reader.format();
}

} // namespace qel
