#include "browser/engine/software_compositing.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// The renderer strings Mesa and the drivers report: only processor rasterizers count.
TEST(SoftwareCompositing, OnlyMesasProcessorRasterizersCount) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : {
             Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             Case{"softpipe", true},
             Case{"Software Rasterizer", true},
             Case{"LLVMPIPE (LLVM 10.0.0, 128 bits)", true},
             Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
             Case{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
             Case{"SVGA3D; build: RELEASE;  LLVM;", false},  // virtualised over real hardware
             Case{"", false},
         }) {
        EXPECT_EQ(isSoftwareRasterizer(c.renderer), c.software) << c.renderer;
    }
}

}  // namespace
}  // namespace tarvel
