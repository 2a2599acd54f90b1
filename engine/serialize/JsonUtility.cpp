#include "engine/serialize/JsonUtility.h"

#include "engine/serialize/Reflect.h"

namespace eng {

void JsonUtility::FromJsonOverwrite(std::string_view text, const TypeInfo& type, void* self) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw JsonError("invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
    ReadContext ctx;
    ctx.strictKeys = false;
    ReadRecordFields(type, self, doc, ctx);
    if (!ctx.errors.empty()) {
        std::string msg;
        for (size_t i = 0; i < ctx.errors.size(); ++i)
            msg += (i ? "; " : "") + ctx.errors[i];
        throw JsonError(msg);
    }
}

std::string JsonUtility::ToJson(const TypeInfo& type, const void* self) {
    OrderedJson out;
    WriteContext ctx;
    WriteRecordFields(type, self, out, ctx);
    return out.dump();
}

}  // namespace eng
