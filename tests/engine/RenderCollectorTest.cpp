// Dynamic geometry handed out by the collector: quads and eight-cornered shapes get their triangles'
// indices written, after whatever the frame already holds, whatever their number (odd or even).
#include "engine/render/RenderCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Collecting {
    eng::FrameData frame;
    std::vector<eng::DrawItem> items;
    eng::RenderCollector collector{frame, items, eng::Matrix4x4(1.0f), eng::Matrix4x4(1.0f), eng::Vector3(0.0f),
                                   eng::Quaternion(1, 0, 0, 0)};
};

TEST(RenderCollectorTest, QuadsAndOctagonsGetTheirTrianglesAfterWhatTheFrameHolds) {
    struct Case {
        const char* what;
        int corners;  // 4: quads, 8: octagons
        int shapes;
    };
    const Case cases[] = {
        {"one quad", 4, 1}, {"two quads", 4, 2}, {"seven quads", 4, 7}, {"no quad", 4, 0},
        {"one octagon", 8, 1}, {"three octagons", 8, 3},
    };
    // The triangles of one shape over its corners: a quad as 0 1 2 and 0 2 3, an octagon as a fan.
    const std::vector<uint32_t> quad = {0, 1, 2, 0, 2, 3};
    const std::vector<uint32_t> octagon = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collecting f;
        // What came before: some vertices and indices of other geometry.
        const eng::DynamicVertex earlier[3] = {};
        const uint32_t earlierIndices[3] = {0, 1, 2};
        f.collector.AddGeometry(earlier, 3, earlierIndices, 3);
        uint32_t first = 99;
        eng::DynamicVertex* v = c.corners == 4 ? f.collector.AllocateQuads(c.shapes, first)
                                               : f.collector.AllocateOctagons(c.shapes, first);
        const std::vector<uint32_t>& pattern = c.corners == 4 ? quad : octagon;
        EXPECT_EQ(first, 3u);
        ASSERT_EQ(f.frame.vertices.size(), 3u + static_cast<size_t>(c.shapes * c.corners));
        ASSERT_EQ(f.frame.indices.size(), 3u + pattern.size() * static_cast<size_t>(c.shapes));
        EXPECT_EQ(v, f.frame.vertices.data() + 3);
        for (int s = 0; s < c.shapes; ++s)
            for (size_t k = 0; k < pattern.size(); ++k)
                EXPECT_EQ(f.frame.indices[first + static_cast<size_t>(s) * pattern.size() + k],
                          3u + static_cast<uint32_t>(s * c.corners) + pattern[k])
                    << "shape " << s << " index " << k;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.frame.indices[static_cast<size_t>(i)], static_cast<uint32_t>(i));
    }
}

}  // namespace
