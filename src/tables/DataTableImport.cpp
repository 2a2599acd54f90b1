/*
 * Loads the JSON text of a data table into a static slot per table and turns load and parse
 * failures into content failure reports. LoadTableData fills the slot and then sets its flag;
 * ParseTableData in the header reads both, so the load has to finish first. The index is tested
 * before the arrays are used, so Table::Max or a negative value touches no slot.
 */
#include "src/tables/DataTableImport.h"

#include "engine/core/ContentFailure.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>

#include <memory>

namespace {
// GetTableData returns a reference, so an index that names no table needs a string that outlives
// the call.
const std::string kEmpty;
}  // namespace

std::string DataTableImport::GetResourcePath(Table table) {
    if (!IsTableIndex(table)) return {};
    return DATA_TABLE_PATH + "/" + JSON_CLASS_NAMES[static_cast<size_t>(table)];
}

const std::string& DataTableImport::GetTableData(Table table) {
    return IsTableIndex(table) ? m_LoadJsonData[static_cast<size_t>(table)] : kEmpty;
}

bool DataTableImport::IsTableDataLoaded(Table table) {
    return IsTableIndex(table) && m_IsLoaded[static_cast<size_t>(table)];
}

eng::Coroutine DataTableImport::LoadTableData(Table table) {
    if (!IsTableIndex(table)) {
        eng::Log::Error("Data table {} is not a table of the game (there are {}); nothing was loaded",
                        static_cast<int>(table), TABLE_COUNT);
        co_return;
    }
    const size_t slot = static_cast<size_t>(table);
    const std::string path = GetResourcePath(table);
    // Cleared before the request, so a failed reload counts as not loaded although the slot still
    // holds the text of the earlier load.
    m_IsLoaded[slot] = false;

    std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync<eng::TextAsset>(path);
    while (!request->isDone())
        co_await eng::NextFrame{};

    // The cast gives null for an absent asset and for one of another type; with no error text from
    // the request, the second reason is reported.
    auto text = std::dynamic_pointer_cast<eng::TextAsset>(request->asset());
    if (!text) {
        const std::string& why = request->error();
        eng::ContentFailure::Report(
            fmt::format("Data table \"{}\" could not be loaded: {}", path,
                        why.empty() ? std::string("the asset is not a text asset") : why));
        co_return;
    }
    m_LoadJsonData[slot] = text->text();
    m_IsLoaded[slot] = true;
}

std::string DataTableImport::TooLargeText(size_t bytes) {
    return fmt::format("the file is {} bytes, more than the limit of {}", bytes,
                       DataTableLimits::MAX_TABLE_BYTES);
}

void DataTableImport::ReportParseError(Table table, const std::string& reason) {
    // The reader names the file "<text>"; the resource path says which table it was.
    std::string why = reason;
    const std::string placeholder = "<text>: ";
    // The search resumes at the cut, so repeated prefixes go too: "<text>: <text>: bad" becomes
    // "bad".
    for (size_t at = why.find(placeholder); at != std::string::npos; at = why.find(placeholder, at))
        why.erase(at, placeholder.size());
    const std::string path = GetResourcePath(table);
    const std::string file = eng::Resources::store().ResolveFile(path, eng::TextAsset::StaticType());
    eng::ContentFailure::Report(fmt::format("Data table \"{}\" ({}) is not a valid table: {}", path,
                                            file.empty() ? path : file, why));
}
