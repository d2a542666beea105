// svgframes <out.gif|out.png> <delay in 1/100 s> <frame.svg>...
// Renders SVG frames with Qt's SVG renderer and writes them as one picture:
// a GIF of several frames (written with ImageMagick's C++ interface) loops
// through them, a PNG takes the first frame.
#include <Magick++.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdlib>
#include <iostream>
#include <list>
#include <string>

// The second argument is in hundredths of a second: 50 shows each frame for half a second.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: svgframes <out.gif|out.png> <delay> <frame.svg>...\n";
        return 2;
    }
    // Must be set before QGuiApplication is built, which picks its platform then; "offscreen" lets
    // the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Magick::InitializeMagick(argv[0]);
    const std::string out = argv[1];
    const int delay = std::atoi(argv[2]);
    std::list<Magick::Image> frames;
    QImage first;
    for (int i = 3; i < argc; ++i) {
        QSvgRenderer renderer(QString::fromLocal8Bit(argv[i]));
        if (!renderer.isValid()) {
            std::cerr << "svgframes: cannot read " << argv[i] << "\n";
            return 1;
        }
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the drawing goes on top.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter);
        painter.end();
        if (first.isNull())
            first = image;
        // RGBA8888 puts the bytes in the order that "RGBA" with CharPixel reads, and four bytes a
        // pixel leave no padding between rows.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        Magick::Image frame(size_t(rgba.width()), size_t(rgba.height()), "RGBA", Magick::CharPixel, rgba.constBits());
        frame.animationDelay(size_t(delay));
        frame.animationIterations(0);
        // Clears each frame before the next; otherwise the old drawing would show through
        // transparent pixels.
        frame.gifDisposeMethod(Magick::BackgroundDispose);
        frames.push_back(frame);
    }
    // The size check keeps out.size() - 4 from wrapping below zero. The match is case-sensitive.
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0)
        return first.save(QString::fromStdString(out), "PNG") ? 0 : 1;
    try {
        Magick::writeImages(frames.begin(), frames.end(), out);
    } catch (const Magick::Exception& e) {
        std::cerr << "svgframes: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
