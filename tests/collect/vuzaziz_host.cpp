// A stand-in host for Vuzaziz.so: makes its widget application, loads the library, opens the
// favourites window with an entry showing its icon and the address editor, then ends the
// application and unloads the library in the order asked for. Prints "ended" when both went.
// Usage: vuzaziz_host LIBRARY DATABASE application-first|library-first
#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vuzaziz_host LIBRARY DATABASE ORDER\n");
        return 2;
    }
    const bool applicationFirst = std::strcmp(argv[3], "application-first") == 0;
    auto* app = new QApplication(argc, argv);
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    const auto call = [library](const char* name) { return ::dlsym(library, name); };
    reinterpret_cast<void (*)(const char*)>(call("connectdb"))(argv[2]);
    reinterpret_cast<void (*)()>(call("opCollectWindow"))();
    reinterpret_cast<void (*)(const char*, const char*)>(call("addurl"))("title", "http://a.test/");
    QTimer::singleShot(300, app, &QCoreApplication::quit);
    app->exec();

    if (applicationFirst) {
        delete app;
        ::dlclose(library);
    } else {
        ::dlclose(library);
        delete app;
    }
    std::printf("ended\n");
    std::fflush(stdout);
    return 0;
}
