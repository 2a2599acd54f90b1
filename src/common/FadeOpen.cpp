/*
 * Asks the shared FadeManager to uncover the screen at Start, doing nothing when none exists.
 */
#include "src/common/FadeOpen.h"

#include "engine/serialize/Reflect.h"
#include "src/common/FadeManager.h"

namespace Common::FadeManagment {

MR_DEFINE_TYPE(FadeOpen)

void FadeOpen::Start() {
    if (FadeManager* fade = FadeManager::Instance()) fade->StartFade(0.0f);
}

}  // namespace Common::FadeManagment
