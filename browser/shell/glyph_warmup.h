#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>

namespace tarvel {

// Draws the most used Chinese characters (and the letters of addresses) once in each font, a
// few at a time whenever the event loop has nothing else to do, then goes. The first list of
// suggestions would otherwise load the bold face and rasterise every glyph it shows in a single
// paint, holding the window 60-150 ms while the engine starts.
class GlyphWarmup : public QObject {
public:
    // Once per process: the glyphs, once drawn, stay cached for every later paint.
    static void start(const QList<QFont>& fonts, QObject* parent);

private:
    GlyphWarmup(const QList<QFont>& fonts, QObject* parent);
    void step();

    QList<QFont> fonts_;
    int font_ = 0;
    int at_ = 0;
    // A pixmap has the screen's resolution, so its fonts are the very ones the window draws
    // with; what is drawn on it is never shown.
    QPixmap canvas_;
};

}  // namespace tarvel
