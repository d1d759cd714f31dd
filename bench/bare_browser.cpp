// The baseline of the launch and memory figures: the engine's own view showing a file (or an
// http address) in as many tabs as asked, each shown once, with nothing of Tarvel around it. Prints
// "loaded N" on standard error for every finished load.
//   bare_browser FILE|ADDRESS [TABS]
#include <unistd.h>

#include <QApplication>
#include <QTabWidget>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
    // The engine refuses its sandbox to root, as it does for Tarvel.
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_browser FILE [TABS]\n");
        return 2;
    }
    const QString given = QString::fromLocal8Bit(argv[1]);
    const QUrl page =
        given.startsWith(QLatin1String("http")) ? QUrl(given) : QUrl::fromLocalFile(given);
    const int tabs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    QTabWidget window;
    window.resize(1024, 700);
    int loaded = 0;
    for (int i = 0; i < tabs; ++i) {
        auto* view = new QWebEngineView(&window);
        // Each tab is shown once it has loaded, as a tab the user opens is current at first.
        QObject::connect(view, &QWebEngineView::loadFinished, [&loaded, &window, view] {
            window.setCurrentWidget(view);
            std::fprintf(stderr, "loaded %d\n", ++loaded);
            std::fflush(stderr);
        });
        window.addTab(view, QString::number(i + 1));
        view->load(page);
    }
    window.show();
    return app.exec();
}
