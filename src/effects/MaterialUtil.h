#pragma once
// Mat::MaterialUtil: the clean-up routines of material copies and per-renderer property blocks.
#include "src/effects/MaterialParametersChanger.h"

namespace eng {
class Renderer;
}

namespace Mat {

class MaterialUtil {
public:
    // Destroys every material of the array and sets the caller's array to none (absent: nothing).
    static void DestroyMaterials(MaterialParametersChanger::MaterialArray& materials);
    // Clears the renderer's block of every slot that has a block in the array and sets the caller's
    // array to none. When the renderer is gone (or the array absent) nothing is touched.
    static void DestroyPropertyBlock(eng::Renderer* renderer,
                                     MaterialParametersChanger::PropertyBlockArray& materialPropertyBlocks);
};

}  // namespace Mat
