// Draws the program's pictures as PNG files, at 1x and 2x ("name@2x.png"):
//   draw_artwork OUTPUT_FOLDER
// The pictures are vector drawings; run this again after changing one and commit the files.
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

const QColor kInk(64, 66, 74);
// Also the line colour of the unfilled star, so a change here alters both star pictures.
const QColor kStarFill(255, 168, 0);
const QColor kStarEdge(226, 132, 0);

using Drawing = std::function<void(QPainter&)>;

QPen inkPen(qreal width, const QColor& colour = kInk) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws an open angle centred in a square of the given size, its tip to the right or, with s
// negative, mirrored to the left. For size 30 pointing right the points are (11.1, 7.8), (18.9,
// 15) and (11.1, 22.2).
void chevron(QPainter& p, qreal size, bool right, qreal width) {
    const qreal c = size / 2;
    const qreal h = size * 0.24;
    const qreal w = size * 0.13;
    p.setPen(inkPen(width));
    const qreal s = right ? 1 : -1;
    p.drawPolyline(
        QPolygonF({QPointF(c - s * w, c - h), QPointF(c + s * w, c), QPointF(c - s * w, c + h)}));
}

// Builds a closed five-pointed star by joining ten points that alternate between an outer and an
// inner radius. The inset must leave room for half the pen's width, as strokes are centred on the
// path. For size 25 and inset 2.5 the radii are 10 and 4.5.
QPainterPath starPath(qreal size, qreal inset) {
    QPainterPath path;
    // The centre sits slightly low because the two bottom tips reach down only about 0.81 of the
    // outer radius, while the top tip reaches up all of it.
    const QPointF c(size / 2, size / 2 + size * 0.03);
    const qreal outer = size / 2 - inset;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        // Starts at the top, since y grows downwards and -90 degrees therefore points up; steps of
        // 36 degrees make the full turn in ten points.
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Runs the same drawing once per scale, so draw works in a square of size units and need not know
// the scale. A size of 30 gives images of 30 and 60 pixels. A failed write is reported and the
// remaining pictures are still tried.
void save(const QString& folder, const QString& name, int size, const Drawing& draw) {
    for (int scale : {1, 2}) {
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        draw(p);
        // The painter must let go of the image before it is saved.
        p.end();
        const QString file = QDir(folder).filePath(name + (scale == 2 ? "@2x.png" : ".png"));
        if (!image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        }
    }
}

// An ICO of 32 pixels.
void saveIcon(const QString& file, const Drawing& draw) {
    // There is no scaling here, so the drawing's coordinates are pixels from 0 to 32.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    QImageWriter writer(file, "ico");
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
}

// The picture band at the top of the favourites window: the theme's blue with a soft shine
// and a large faint star left of the refresh button.
void saveBand(const QString& file, int width, int height) {
    // This format has no transparency; the gradient below covers every pixel, so the image needs
    // no clearing first.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(68, 156, 222));
    fill.setColorAt(1, QColor(3, 110, 190));
    p.fillRect(image.rect(), fill);
    // Places the star from the right edge, so it keeps its distance from there if the width
    // changes. At 265 by 56 its centre lands near (131, 30), and its tips stay within the height.
    p.translate(width - 170, -8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(starPath(72, 8));
    p.end();
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and accepts a folder that already exists.
    QDir().mkpath(out);

    save(out, "back", 30, [](QPainter& p) { chevron(p, 30, false, 2.4); });
    save(out, "forward", 30, [](QPainter& p) { chevron(p, 30, true, 2.4); });
    save(out, "go", 16, [](QPainter& p) { chevron(p, 16, true, 1.8); });

    save(out, "reload", 30, [](QPainter& p) {
        p.setPen(inkPen(2.2));
        const QRectF circle(7.5, 7.5, 15, 15);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one runs from 60 to 360 degrees, leaving the gap at the upper right. The sine below is
        // subtracted because y grows downwards.
        p.drawArc(circle, 60 * 16, 300 * 16);
        // Arrow head at the end of the arc (angle 60 degrees), pointing along the turn.
        const QPointF tip(15 + 7.5 * qCos(qDegreesToRadians(60.0)),
                          15 - 7.5 * qSin(qDegreesToRadians(60.0)));
        QPainterPath head;
        head.moveTo(tip + QPointF(4.6, -3.4));
        head.lineTo(tip + QPointF(-0.6, 0.9));
        head.lineTo(tip + QPointF(5.6, 2.9));
        head.closeSubpath();
        p.setBrush(kInk);
        // A thin outline in the fill's colour rounds the head's corners through the pen's round
        // joins.
        p.setPen(inkPen(1.0));
        p.drawPath(head);
    });

    save(out, "home", 30, [](QPainter& p) {
        p.setPen(inkPen(2.2));
        p.drawPolyline(QPolygonF({QPointF(6, 15.5), QPointF(15, 7), QPointF(24, 15.5)}));
        // The walls and doorway are one open line, whose ends stop just under the roof's strokes.
        p.drawPolyline(
            QPolygonF({QPointF(9, 13.5), QPointF(9, 23), QPointF(13, 23), QPointF(13, 18),
                       QPointF(17, 18), QPointF(17, 23), QPointF(21, 23), QPointF(21, 13.5)}));
    });

    save(out, "star-filled", 25, [](QPainter& p) {
        p.setPen(QPen(kStarEdge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kStarFill);
        p.drawPath(starPath(25, 2.5));
    });
    save(out, "star-outline", 25, [](QPainter& p) {
        p.setPen(QPen(kStarFill, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The inset is larger than the filled star's because the pen is wider; both outlines then
        // reach about equally far, 10.4 and 10.6 units from the centre.
        p.drawPath(starPath(25, 3));
    });

    save(out, "fullscreen", 21, [](QPainter& p) {
        p.setPen(inkPen(1.8));
        // a and b lie equally far from the middle, 10.5. Each tuple holds a corner and the
        // direction inwards from it; the directions must all stay integers, or the list's tuples
        // would differ in type and not compile.
        const qreal a = 3.5, b = 17.5, l = 5;
        // Four arrows from the middle out to the corners.
        for (const auto& [cx, cy, dx, dy] : {std::tuple{a, a, 1, 1}, std::tuple{b, a, -1, 1},
                                             std::tuple{a, b, 1, -1}, std::tuple{b, b, -1, -1}}) {
            // For the top left corner the shaft runs from (3.5, 3.5) to (9, 9), and the head's
            // arms end at (8.5, 3.5) and (3.5, 8.5).
            p.drawLine(QPointF(cx, cy), QPointF(cx + dx * 5.5, cy + dy * 5.5));
            p.drawPolyline(
                QPolygonF({QPointF(cx + dx * l, cy), QPointF(cx, cy), QPointF(cx, cy + dy * l)}));
        }
    });

    save(out, "settings", 25, [](QPainter& p) {
        QPainterPath gear;
        const QPointF c(12.5, 12.5);
        const int teeth = 8;
        // Four points make one tooth: the middle two at radius 10.5, the others at 8. With eight
        // teeth that is 32 points, 11.25 degrees apart, turned back by about half a step.
        for (int i = 0; i < teeth * 4; ++i) {
            const qreal a = qDegreesToRadians(i * 360.0 / (teeth * 4) - 5.6);
            const qreal r = (i % 4 == 1 || i % 4 == 2) ? 10.5 : 8.0;
            const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
            i == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
        }
        gear.closeSubpath();
        gear.addEllipse(c, 3.4, 3.4);
        // Points within the inner circle lie inside two outlines, so odd-even filling leaves them
        // unpainted and the hub stays transparent.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(gear);
    });

    // 工具: four tiles, two by two, the second drawn as a rounded square turned on its corner.
    save(out, "tools", 25, [](QPainter& p) {
        p.setPen(inkPen(1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 14, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(14, 14, 7, 7), 1.5, 1.5);
        // Its centre, (17.5, 7.5), is where an upright tile would have it. The corners are rounded
        // only by the pen's joins.
        p.drawPolygon(QPolygonF(
            {QPointF(17.5, 2.8), QPointF(22.2, 7.5), QPointF(17.5, 12.2), QPointF(12.8, 7.5)}));
    });

    // The favourites library's entry icon (an ICO of 32 and 16 pixels) and its window band.
    const QString favourites = QDir(out).filePath("../favourites");
    QDir().mkpath(favourites);
    saveIcon(QDir(favourites).filePath("url.ico"), [](QPainter& p) {
        // A page with a folded corner and a small globe on it.
        QPainterPath page;
        page.moveTo(6, 2);
        page.lineTo(20, 2);
        page.lineTo(27, 9);
        page.lineTo(27, 30);
        page.lineTo(6, 30);
        page.closeSubpath();
        p.setPen(QPen(QColor(120, 138, 160), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
        p.setPen(QPen(QColor(3, 110, 190), 1.6));
        p.setBrush(QColor(214, 234, 250));
        const QRectF globe(10, 12, 14, 14);
        p.drawEllipse(globe);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(14, 12, 6, 14));
        p.drawLine(QPointF(10, 19), QPointF(24, 19));
    });
    saveBand(QDir(favourites).filePath("s.png"), 265, 56);

    save(out, "tarvel", 128, [](QPainter& p) {
        // The gradient is in drawing units, so it stretches with the painter and looks the same at
        // both scales.
        QLinearGradient fill(0, 0, 128, 128);
        fill.setColorAt(0, QColor(68, 156, 222));
        fill.setColorAt(1, QColor(3, 110, 190));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(6, 6, 116, 116), 26, 26);
        p.setPen(QPen(Qt::white, 6));
        p.setBrush(Qt::NoBrush);
        const QRectF globe(26, 26, 76, 76);
        p.drawEllipse(globe);
        p.drawEllipse(QRectF(47, 26, 34, 76));
        p.drawLine(QPointF(28, 64), QPointF(100, 64));
        p.setPen(QPen(Qt::white, 4));
        // The two parallels bow towards the equator at y 64: this one is the lower part of its
        // ellipse and dips to 50, the next is the upper part and rises to 78.
        p.drawArc(QRectF(32, 24, 64, 26), 200 * 16, 140 * 16);
        p.drawArc(QRectF(32, 78, 64, 26), 20 * 16, 140 * 16);
    });
    return 0;
}
