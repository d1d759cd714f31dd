#pragma once

#include <string_view>

namespace tarvel {

// True for the OpenGL renderers that draw on the processor: Mesa's llvmpipe, softpipe and
// swrast ("Software Rasterizer").
bool isSoftwareRasterizer(std::string_view renderer);

// Where OpenGL is a software rasterizer, the engine composites pages on its own software path,
// as Chromium does on such machines: each frame drawn through software OpenGL holds the
// interface thread far longer. A scene-graph backend the user chose (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) stays. Call once, after the application and before the first web view.
// True when software compositing was chosen.
bool chooseSoftwareCompositing();

}  // namespace tarvel
