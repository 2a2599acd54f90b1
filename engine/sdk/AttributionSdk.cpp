/*
 * Registers the component type and logs one attribution event each time Start runs.
 */
#include "engine/sdk/AttributionSdk.h"

#include "engine/sdk/SdkStandIns.h"
#include "engine/serialize/Reflect.h"

namespace eng::sdk {

MR_DEFINE_TYPE(AttributionSdk)

void AttributionSdk::Start() {
    SdkStandIns::Get().Record("attribution", "initialize");
}

}  // namespace eng::sdk
