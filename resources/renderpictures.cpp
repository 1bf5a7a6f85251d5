// Build tool: draws each SVG picture at the sizes the windows ask for at the normal and at twice
// the scale, as PNG files for the resources. The program then shows pictures without parsing or
// rendering SVG, and without loading the SVG module at start.
//
//   valtrin_render_pictures OUT_DIR NAME SVG SIZE...   writes OUT_DIR/NAME-SIZE.png for each SIZE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME SVG SIZE...\n", argv[0]);
        return 2;
    }
    // Drawing into images needs no window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[3]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[3]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        if (side <= 0) {
            std::fprintf(stderr, "%s: not a size\n", argv[i]);
            return 2;
        }
        // Exactly as the pictures were drawn at run time before: a transparent premultiplied
        // image, the whole picture stretched to it.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        const QString path = QStringLiteral("%1/%2-%3.png").arg(outDir, name).arg(side);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
            return 1;
        }
        // PNG keeps straight alpha; the picture must come back to the same premultiplied pixels.
        if (QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied) != image) {
            std::fprintf(stderr, "%s: does not read back to the drawn pixels\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
