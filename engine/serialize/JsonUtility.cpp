/*
 * Joins text parsing to the reflected field readers and writers, turning the errors they collect
 * into one JsonError.
 */
#include "engine/serialize/JsonUtility.h"

#include "engine/serialize/Reflect.h"

namespace eng {

void JsonUtility::FromJsonOverwrite(std::string_view text, const TypeInfo& type, void* self) {
    Json doc;
    std::string error;
    if (!ParseJson(text, doc, error)) throw JsonError(error);
    ReadContext ctx;
    ctx.strictKeys = false;
    ReadRecordFields(type, self, doc, ctx);
    // ReadRecordFields writes straight into `self`, so fields that were read without error keep
    // their new values even when this throws.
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
