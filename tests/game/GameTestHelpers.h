#pragma once
// Small builders the game tests share: a stage table row and setting one editor field by name.
#include "engine/serialize/Reflect.h"
#include "src/common/GameDefine.h"
#include "src/tables/StageDataTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test {

// A row of stage 1: an object of `kind` reached at `timing`, at `posX` across the lane (0 left edge,
// 1 right edge) with its three values.
inline StageDataTable::Data MakeRow(GameDefine::ObjectType kind, float timing, float posX = 0.5f, float v1 = 0,
                                    float v2 = 0, float v3 = 0) {
    StageDataTable::Data row;
    row.StageId = 1;
    row.ObjectType = static_cast<int>(kind);
    row.Timing = timing;
    row.PosX = posX;
    row.Value1 = v1;
    row.Value2 = v2;
    row.Value3 = v3;
    return row;
}

// Sets one reflected field of T (its own or a base's) from JSON, as a scene file would; a reference
// in the value ({"ref": n}) resolves to `ref`.
template <class T>
void SetField(T* obj, const char* name, const eng::Json& value, eng::Object* ref = nullptr) {
    const eng::FieldInfo* f = T::StaticType().FindField(name);
    ASSERT_NE(f, nullptr) << name;
    eng::ReadContext ctx;
    ctx.resolveRef = [ref](int64_t) { return ref; };
    f->read(obj, value, ctx);
    ASSERT_TRUE(ctx.ok()) << name;
}

}  // namespace test
