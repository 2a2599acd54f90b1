#pragma once
// The content checker: loads every scene, template, settings asset and data file of the resource store
// and reports every problem (file, object, field), without running any of it. Modules register the
// store folders of their asset kinds; the game registers checks of its own data (tables).
#include "engine/core/TypeInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct ContentReport {
    std::vector<std::string> problems;
    int filesChecked = 0;
    bool ok() const { return problems.empty(); }
};

class ContentCheck {
public:
    // Checks the store of the running engine.
    static ContentReport Run();

    // Files below `folder` (without extension) are loaded as assets of `type` ("Materials" → Material).
    static void RegisterFolder(std::string folder, const TypeInfo& type);
    // A check of the game's own data; it appends problems to the report.
    static void RegisterCheck(std::string name, std::function<void(ContentReport&)> check);
};

}  // namespace eng
