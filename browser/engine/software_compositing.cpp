/*
 * Decides at start-up whether Qt Quick draws through its software path instead of OpenGL. A
 * throwaway context is made only to read the renderer's name, which is compared, regardless of
 * case, with names known to mean drawing on the processor. A match changes the graphics API,
 * unless the environment already names a backend. The setting is process-wide and has to be made
 * before the first Quick window.
 */
#include "browser/engine/software_compositing.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tarvel {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The renderer's name, as the window system's OpenGL reports it; empty without OpenGL.
std::string openGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) {
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // glGetString needs a current context, hence the offscreen surface. A failure gives an empty
    // name, which matches no entry, so the default path stays.
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {};
    }
    const auto* name = context.functions()->glGetString(GL_RENDERER);
    std::string renderer = name != nullptr ? reinterpret_cast<const char*>(name) : "";
    context.doneCurrent();
    return renderer;
}

}  // namespace

bool isSoftwareRasterizer(std::string_view renderer) {
    const std::string name = lowered(renderer);
    constexpr std::array<std::string_view, 3> kSoftware = {"llvmpipe", "softpipe",
                                                           "software rasterizer"};
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&name](std::string_view software) {
        return name.find(software) != std::string::npos;
    });
}

bool chooseSoftwareCompositing() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QMLSCENE_DEVICE") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return false;
    }
    if (!isSoftwareRasterizer(openGlRenderer())) {
        return false;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace tarvel
