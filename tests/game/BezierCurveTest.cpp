// Bezier paths: curve evaluation and length, the parameter-spaced and length-spaced lookup tables,
// positions by travelled length along one piece and along a chain of pieces, and the ends of a path.
#include "src/stage/BezierCurve.h"
#include "src/stage/BezierCurveManager.h"
#include "src/stage/BezierCurvePoint.h"
#include "src/stage/BezierCurvePointHandle.h"
#include "src/stage/BezierCurveUtil.h"
#include "src/stage/DistanceInterpolationData.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using BezierCurve::BezierCurveManager;
using BezierCurve::BezierCurvePoint;
using BezierCurve::BezierCurvePointHandle;
using BezierCurve::BezierCurveUtil;
using BezierCurve::DistanceInterpolationData;
using eng::Vector3;
using Curve = BezierCurve::BezierCurve;
using Table = std::vector<DistanceInterpolationData>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Measures the straight distance between the two points, so the tolerance bounds the error of the
// three axes together. A NaN coordinate makes the distance NaN, and since NaN is not less than or
// equal to the tolerance, the expectation fails.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_LE(glm::distance(a, b), tolerance)
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// A fine polyline of a chain of curves: cumulative lengths of many short steps, standing in for the
// true arc length.
struct ArcReference {
    // Parallel to lengths: entry i of one belongs to entry i of the other, and both begin with the
    // start of the first curve at length 0.
    std::vector<Vector3> points;
    std::vector<float> lengths;

    // The list must hold at least one curve, because its first point is read before the loop. The
    // steps of each curve start at i = 1, as its t = 0 point is taken to be the end of the curve
    // before; three curves at 20000 steps give 60001 entries. Curves that do not join would have
    // the gap between them counted as length.
    explicit ArcReference(const std::vector<Curve>& curves, int stepsPerCurve = 20000) {
        points.push_back(curves.front().P0);
        lengths.push_back(0.0f);
        for (const Curve& c : curves)
            for (int i = 1; i <= stepsPerCurve; ++i) {
                Vector3 p =
                    BezierCurveUtil::GetPoint(c, static_cast<float>(i) / static_cast<float>(stepsPerCurve));
                // The length has to be added before the point, while points.back() is still the
                // previous sample; in the other order each step would measure 0.
                lengths.push_back(lengths.back() + glm::distance(points.back(), p));
                points.push_back(p);
            }
    }
    float total() const { return lengths.back(); }
    // Arc length to the polyline point nearest to p.
    float LengthAt(const Vector3& p) const {
        // Scans the whole polyline and returns the length stored for the closest sample, without
        // interpolating between samples. The result is therefore only as fine as one step: for the
        // arch, about 20 units long, 20000 steps are about 0.001 units each. On a tie the earlier
        // sample wins, because the comparison is strict.
        size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t i = 0; i < points.size(); ++i)
            if (float d = glm::distance(points[i], p); d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        return lengths[best];
    }
};

class BezierCurveTest : public test::EngineTest {
protected:
    // A path point at `pos` with its incoming handle at `in` and its outgoing one at `out` (world).
    BezierCurvePoint* MakePoint(const Vector3& pos, const Vector3& in, const Vector3& out, int segment = 10) {
        eng::GameObject* go = eng::GameObject::Create("Point");
        go->transform()->SetPosition(pos);
        auto* point = go->AddComponent<BezierCurvePoint>();
        BezierCurvePointHandle* h1 = MakeHandle(go, "Handle1", in);
        BezierCurvePointHandle* h2 = MakeHandle(go, "Handle2", out);
        // The order of the arguments matters: the first is the handle through which the path
        // arrives, the second the one through which it leaves.
        point->SetHandles(h1, h2);
        point->SetSegment(segment);
        return point;
    }
    static BezierCurvePointHandle* MakeHandle(eng::GameObject* owner, const char* name, const Vector3& pos) {
        eng::GameObject* go = eng::GameObject::Create(name, owner->transform());
        go->transform()->SetPosition(pos);
        return go->AddComponent<BezierCurvePointHandle>();
    }
    // Links the points in order and gives them to a new manager.
    BezierCurveManager* MakePath(const std::vector<BezierCurvePoint*>& points) {
        // Written as i + 1 < size because size() - 1 would wrap to a huge number for the empty
        // list that one test passes. The last point gets no next point, so n points make n - 1
        // pieces.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            points[i]->SetNextPoint(points[i + 1]);
        auto* manager = eng::GameObject::Create("Path")->AddComponent<BezierCurveManager>();
        manager->SetPointList(points);
        // Has to come after the linking and the point list: it measures the pieces, and nothing
        // here calls Calc on the points one by one.
        manager->Init();
        return manager;
    }
    // A straight piece of length 10 along x with its handles at the thirds.
    BezierCurvePoint* StraightPiece(int segment) {
        // With control points at 0, 10/3, 20/3 and 10 the cubic blend reduces to x = 10t, so
        // parameter and travelled length agree. The handles at -1 and 11 lie outside the piece and
        // do not enter its curve.
        BezierCurvePoint* start =
            MakePoint(Vector3(0), Vector3(-1, 0, 0), Vector3(10.0f / 3.0f, 0, 0), segment);
        // Keeps the default segment count, since the tables of a piece are sized by the count of
        // its start point.
        BezierCurvePoint* end = MakePoint(Vector3(10, 0, 0), Vector3(20.0f / 3.0f, 0, 0), Vector3(11, 0, 0));
        start->SetNextPoint(end);
        // Calc has to follow SetNextPoint: the last two control points of the curve come from the
        // next point, its incoming handle and its position.
        start->Calc();
        return start;
    }
    // An arch whose speed along the parameter halves from its ends to its middle.
    BezierCurvePoint* ArchPiece(int segment) {
        // The control points (0,0), (0,10), (10,10), (10,0) give a speed of 30 at both ends and 15
        // at t = 0.5. With u = 1 - 2t the speed is 15(1 + u²), which makes the exact arc length
        // 20.
        BezierCurvePoint* start = MakePoint(Vector3(0), Vector3(0, -10, 0), Vector3(0, 10, 0), segment);
        BezierCurvePoint* end = MakePoint(Vector3(10, 0, 0), Vector3(10, 10, 0), Vector3(10, -10, 0));
        start->SetNextPoint(end);
        start->Calc();
        return start;
    }
};

// ---- Curve evaluation and length ----

TEST(BezierCurveUtilTest, PointsAreTheCubicBlendAndTIsNotClamped) {
    // At t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so x = 3·3/8 + 3/8 = 1.5 and y = (3 + 3)·3/8
    // = 2.25. At t = 2 the blend runs past P3 to (-12, -18); a clamped parameter would give P3
    // instead.
    Curve c(Vector3(0, 0, 0), Vector3(0, 3, 0), Vector3(3, 3, 0), Vector3(3, 0, 0));
    ExpectNear(BezierCurveUtil::GetPoint(c, 0.0f), c.P0);
    ExpectNear(BezierCurveUtil::GetPoint(c, 1.0f), c.P3);
    ExpectNear(BezierCurveUtil::GetPoint(c, 0.5f), Vector3(1.5f, 2.25f, 0));
    // 2³·P3 − 3·2²·P2 + 3·2·P1 − P0 at t = 2.
    ExpectNear(BezierCurveUtil::GetPoint(c, 2.0f), Vector3(8 * 3 - 12 * 3, -12 * 3 + 6 * 3, 0));
}

TEST(BezierCurveUtilTest, LengthIsTheSumOfStraightStepsBetweenSamples) {
    // The second argument counts samples, not steps: 2 samples make one step from t = 0 to t = 1,
    // and 11 samples make ten. Fewer than two samples span nothing, so -1, 0 and 1 all give length
    // 0.
    Curve straight(Vector3(0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0));
    struct Case {
        int segment;
        float length;
    };
    for (const Case& k : {Case{-1, 0.0f}, Case{0, 0.0f}, Case{1, 0.0f}, Case{2, 3.0f}, Case{11, 3.0f}})
        EXPECT_NEAR(BezierCurveUtil::CalcLength(straight, k.segment), k.length, 1e-5f) << k.segment;
    // A quarter-like arc: two samples give the chord, many approach the arc from below.
    Curve arch(Vector3(0), Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0));
    // The two samples are the ends (0,0) and (10,0), hence 10. Five samples include those two, so
    // by the triangle inequality their sum cannot be shorter; it comes to about 19.5, against a
    // true length of 20.
    float chord = BezierCurveUtil::CalcLength(arch, 2);
    float coarse = BezierCurveUtil::CalcLength(arch, 5);
    float fine = BezierCurveUtil::CalcLength(arch, 1000);
    EXPECT_NEAR(chord, 10.0f, 1e-5f);
    EXPECT_LT(chord, coarse);
    EXPECT_LT(coarse, fine);
    EXPECT_NEAR(fine, ArcReference({arch}).total(), 1e-3f);
}

TEST(BezierCurveUtilTest, ToRoundUpRoundsUpToFourDecimals) {
    struct Case {
        float value, rounded;
    };
    // Up means towards positive infinity, not away from zero: 1.23401 goes to 1.2341, but -1.23456
    // goes to -1.2345. A value that already has four decimals or fewer must stay as it is, so
    // 1.234 may not become 1.2341.
    for (const Case& k : {Case{1.23401f, 1.2341f}, Case{1.234f, 1.234f}, Case{0.0f, 0.0f},
                          Case{-1.23456f, -1.2345f}, Case{0.00001f, 0.0001f}})
        EXPECT_FLOAT_EQ(BezierCurveUtil::ToRoundUp(k.value), k.rounded) << k.value;
}

// ---- Lookup tables ----

TEST(BezierCurveUtilTest, TheTwoTablesAreSpacedByParameterAndByLength) {
    // The arch is about 20 units long, so each of the 20 length steps is about 1 unit. At a speed
    // of 30 near the ends such a step takes about 1/30 of the parameter, and at 15 in the middle
    // about 1/15.
    Curve arch(Vector3(0), Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0));
    // The caller chooses the sizes and the functions only fill the entries. Both tables need the
    // same size; 21 entries are the two ends plus 19 points between, that is 20 intervals.
    Table byT(21), byLength(21);
    BezierCurveUtil::CalcCurveLengths(arch, byT);
    // Works from the first table alone, without the curve, so the first table has to be filled
    // before this call.
    BezierCurveUtil::CalcCurveLengthsByEquality(byT, byLength);
    const float total = byT.back().Distance;
    EXPECT_NEAR(total, BezierCurveUtil::CalcLength(arch, 21), 1e-5f) << "the same samples";

    EXPECT_EQ(byT.front().Distance, 0.0f);
    EXPECT_EQ(byT.front().T, 0.0f);
    EXPECT_EQ(byT.back().T, 1.0f) << "exactly";
    EXPECT_EQ(byLength.front().Distance, 0.0f);
    EXPECT_EQ(byLength.front().T, 0.0f);
    // Compared without a tolerance: if the last length fell short of the total by a rounding
    // error, a lookup at the full length would land outside the table.
    EXPECT_EQ(byLength.back().Distance, total) << "exactly";
    EXPECT_EQ(byLength.back().T, 1.0f);
    for (size_t i = 1; i < byT.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(byT[i].T, static_cast<float>(i) / 20.0f, 1e-5f);
        // Strict growth matters as much as the values: two equal neighbouring lengths would leave
        // the interpolation between them dividing by zero.
        EXPECT_GT(byT[i].Distance, byT[i - 1].Distance);
        EXPECT_NEAR(byLength[i].Distance, total * static_cast<float>(i) / 20.0f, 1e-3f);
        EXPECT_GT(byLength[i].T, byLength[i - 1].T);
        // Both tables describe one mapping: the first read at the second's lengths gives its parameters.
        EXPECT_NEAR(BezierCurveUtil::GetT(byT, byLength[i].Distance), byLength[i].T, 1e-5f);
    }
    // The arch is slow in its middle, so equal lengths take bigger parameter steps there.
    EXPECT_GT(byLength[11].T - byLength[10].T, byLength[1].T - byLength[0].T);
}

TEST(BezierCurveUtilTest, TablesOfDifferentOrNoSizeAreLeftAlone) {
    Curve c(Vector3(0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0));
    Table empty;
    BezierCurveUtil::CalcCurveLengths(c, empty);
    EXPECT_TRUE(empty.empty());
    // The -1 entries are markers that a fill of this curve would overwrite, so finding them
    // afterwards shows that nothing was written. The sizes 4 and 3 differ on purpose.
    Table in(4), out(3, DistanceInterpolationData(-1, -1));
    BezierCurveUtil::CalcCurveLengths(c, in);
    BezierCurveUtil::CalcCurveLengthsByEquality(in, out);
    for (const DistanceInterpolationData& e : out)
        EXPECT_EQ(e.Distance, -1.0f);
    // An empty input against three output entries is a size mismatch as well, and must not lead to
    // a read of the input's last entry.
    BezierCurveUtil::CalcCurveLengthsByEquality(empty, out);
    EXPECT_EQ(out[0].T, -1.0f);
}

TEST(BezierCurveUtilTest, LengthToParameterInterpolatesAndStaysInsideTheTable) {
    // The steps are uneven in both columns, so the right pair of neighbours has to be found before
    // interpolating. Length 4 is halfway from 2 to 6 and gives 0.25 + 0.5·0.25 = 0.375; length 8
    // is halfway from 6 to 10 and gives 0.75. Lengths below the table give 0 and lengths above it
    // give 1.
    const Table table = {{0, 0}, {2, 0.25f}, {6, 0.5f}, {10, 1}};
    struct Case {
        float length, t;
    };
    for (const Case& k : {Case{0, 0}, Case{-3, 0}, Case{1, 0.125f}, Case{2, 0.25f}, Case{4, 0.375f},
                          Case{8, 0.75f}, Case{10, 1}, Case{10.5f, 1}, Case{1e6f, 1}}) {
        SCOPED_TRACE(k.length);
        float t = BezierCurveUtil::CalcCurveLengthByEquality(table, k.length, true);
        EXPECT_FALSE(std::isnan(t)) << "beyond the table gives its end, not a non-number";
        EXPECT_NEAR(t, k.t, 1e-6f);
    }
    // With no entries the result is 0 for a positive length too, so an empty table reads as the
    // start of the curve.
    EXPECT_EQ(BezierCurveUtil::CalcCurveLengthByEquality(Table{}, 5, true), 0.0f);
}

TEST(BezierCurveUtilTest, ANonNumberLengthIsReportedWithTheDebugFlag) {
    // Comparisons with NaN are false, so the search never stops at an entry. It ends with both
    // indexes on the last one, 1, and the message shows the resulting terms: a parameter
    // difference of 1 - 1 and a length difference of 10 - 10.
    const Table table = {{0, 0}, {10, 1}};
    {
        // The braces end this capture before the second one begins, so each sees the log of one
        // call. The flag decides only about the message: the result is NaN in both cases.
        eng::Log::Capture cap;
        EXPECT_TRUE(std::isnan(BezierCurveUtil::CalcCurveLengthByEquality(table, kNaN, false)));
        EXPECT_EQ(cap.Entries().size(), 0u);
    }
    eng::Log::Capture cap;
    EXPECT_TRUE(std::isnan(BezierCurveUtil::CalcCurveLengthByEquality(table, kNaN, true)));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info,
                             "<color=red>Nan!!! NaN, isBreak: False, prevIndex: 1, curIndex: 1:</color> "
                             "((1 - 1) * ((NaN - 10) / (10 - 10)))"))
        << cap.Dump();
}

TEST(BezierCurveUtilTest, GetTInterpolatesAndGivesOneOutsideTheTable) {
    // The same table as for the lookup above, but with a different rule below it: -1 gives 1 here,
    // not 0. A caller that may pass a negative distance has to deal with it first. Inside the
    // table the two agree; distance 9 is three quarters of the way from 6 to 10 and gives 0.5 +
    // 0.75·0.5 = 0.875.
    const Table table = {{0, 0}, {2, 0.25f}, {6, 0.5f}, {10, 1}};
    struct Case {
        float distance, t;
    };
    for (const Case& k : {Case{-1, 1}, Case{0, 0}, Case{1, 0.125f}, Case{4, 0.375f}, Case{9, 0.875f},
                          Case{10, 1}, Case{15, 1}})
        EXPECT_NEAR(BezierCurveUtil::GetT(table, k.distance), k.t, 1e-6f) << k.distance;
    EXPECT_EQ(BezierCurveUtil::GetT(Table{}, 3), 0.0f);
}

// ---- One piece ----

TEST_F(BezierCurveTest, AStraightPieceOfLengthTenHasItsMiddleAtHalfItsLength) {
    BezierCurvePoint* piece = StraightPiece(10);
    EXPECT_NEAR(piece->Length(), 10.0f, 1e-4f);
    // A segment count of 10 means ten intervals, so each table holds one entry more, for the
    // start.
    ASSERT_EQ(piece->DataList().size(), 11u);
    ASSERT_EQ(piece->DataListByEquality().size(), 11u);
    // GetPosA takes a fraction of the length, GetPos the curve's own parameter. Both results can
    // be empty, so dereferencing them relies on the piece having a curve.
    ExpectNear(*piece->GetPosA(0.5f), Vector3(5, 0, 0));
    ExpectNear(*piece->GetPosA(0.0f), Vector3(0));
    ExpectNear(*piece->GetPosA(1.0f), Vector3(10, 0, 0));
    ExpectNear(*piece->GetPos(0.25f), Vector3(2.5f, 0, 0));  // handles at the thirds: even speed
    EXPECT_EQ(piece->Handle1Trans()->gameObject()->name(), "Handle1");
    EXPECT_EQ(piece->Handle2Trans()->gameObject()->name(), "Handle2");
}

TEST_F(BezierCurveTest, PositionsByLengthAreEvenlySpacedAlongACurvedPiece) {
    // 200 sampling intervals: each table step is 1/200 of the arch (about 0.1 units). The positions may
    // be off their arc length by the tables' straight-step shortfall plus one interpolation step error:
    // within 0.02 units here (0.1 % of the arch's ~19.3), where parameter-spaced positions are off by
    // more than 0.5.
    BezierCurvePoint* piece = ArchPiece(200);
    // Built from the piece's own curve, so the comparison tests the tables and the lookup, not the
    // placing of the points.
    ArcReference reference({*piece->Curve()});
    const float tolerance = 0.02f;
    float worstByParameter = 0.0f;
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const float fraction = static_cast<float>(k) / 10.0f;
        EXPECT_NEAR(reference.LengthAt(*piece->GetPosA(fraction)), fraction * reference.total(), tolerance);
        // Keeps the largest error, because the parameter agrees with the length at the start, the
        // middle and the end. At t = 0.2 the arch has already covered about 4.96 units, where a
        // fifth of its length is 4.
        worstByParameter = std::max(worstByParameter, std::fabs(reference.LengthAt(*piece->GetPos(fraction)) -
                                                                fraction * reference.total()));
    }
    EXPECT_GT(worstByParameter, 0.5f) << "the curve's own parameter is not spaced by length";
}

TEST_F(BezierCurveTest, PiecePositionsBeyondTheEndsStayAtTheEnds) {
    BezierCurvePoint* piece = ArchPiece(40);
    // Has to exist before the two calls, as it is there to show that neither of them reached the
    // branch that reports a NaN.
    eng::Log::Capture cap;
    ExpectNear(*piece->GetPosA(1.5f), Vector3(10, 0, 0));
    ExpectNear(*piece->GetPosA(-0.5f), Vector3(0));
    EXPECT_FALSE(cap.Contains(eng::LogLevel::Info, "Nan!!!")) << cap.Dump();
}

TEST_F(BezierCurveTest, ZeroSegmentsGiveOneEntryTablesAndNoLength) {
    // With no intervals the single entry is first and last at once: it keeps the distance 0 of a
    // start and the parameter 1 of an end.
    BezierCurvePoint* piece = StraightPiece(0);
    EXPECT_EQ(piece->Length(), 0.0f);
    ASSERT_EQ(piece->DataList().size(), 1u);
    ASSERT_EQ(piece->DataListByEquality().size(), 1u);
    EXPECT_EQ(piece->DataList()[0].Distance, 0.0f);
    EXPECT_EQ(piece->DataList()[0].T, 1.0f);
    EXPECT_EQ(piece->DataListByEquality()[0].Distance, 0.0f);
    EXPECT_EQ(piece->DataListByEquality()[0].T, 1.0f);
    // The position is the start of the piece although the entry's parameter is 1, which would be
    // (10, 0, 0) on the curve.
    ExpectNear(*piece->GetPosA(0.5f), Vector3(0));

    BezierCurvePoint* negative = StraightPiece(-5);
    EXPECT_EQ(negative->DataList().size(), 1u) << "fewer than zero intervals count as zero";
}

TEST_F(BezierCurveTest, APieceWithoutHandlesOrNextPointHasNoCurve) {
    // This point has both handles but nothing to lead to, so Calc must leave it without a curve,
    // and both position calls return empty results.
    BezierCurvePoint* lone = MakePoint(Vector3(0), Vector3(-1, 0, 0), Vector3(1, 0, 0));
    lone->Calc();
    EXPECT_EQ(lone->Length(), 0.0f);
    EXPECT_FALSE(lone->GetPos(0.5f));
    EXPECT_FALSE(lone->GetPosA(0.5f));

    BezierCurvePoint* next = MakePoint(Vector3(5, 0, 0), Vector3(4, 0, 0), Vector3(6, 0, 0));
    // The reverse case: the next point is complete, but this one has no outgoing handle to shape
    // the curve.
    BezierCurvePoint* handleless = eng::GameObject::Create("Bare")->AddComponent<BezierCurvePoint>();
    handleless->SetNextPoint(next);
    handleless->Calc();
    EXPECT_FALSE(handleless->GetPosA(0.0f));
    EXPECT_EQ(handleless->Handle1Trans(), nullptr);

    // A next point without its incoming handle cannot close the piece either.
    BezierCurvePoint* open = eng::GameObject::Create("Open")->AddComponent<BezierCurvePoint>();
    lone->SetNextPoint(open);
    lone->Calc();
    EXPECT_FALSE(lone->GetPosA(0.0f));

    // Losing the next point later keeps the piece that was built, with no length.
    BezierCurvePoint* piece = StraightPiece(10);
    // Calc without a next point resets the length but leaves the curve and its tables, so GetPosA
    // still answers. An existing position therefore does not mean that the piece has a length.
    piece->SetNextPoint(nullptr);
    piece->Calc();
    EXPECT_EQ(piece->Length(), 0.0f);
    ExpectNear(*piece->GetPosA(0.5f), Vector3(5, 0, 0));
}

TEST_F(BezierCurveTest, HandlesKnowTheirPointAndColour) {
    // MakePoint assigns neither an owner nor a colour explicitly. The handle passed first to
    // SetHandles reports red, the second blue.
    BezierCurvePoint* point = MakePoint(Vector3(0), Vector3(-1, 0, 0), Vector3(1, 0, 0));
    auto* h1 = point->Handle1Trans()->GetComponent<BezierCurvePointHandle>();
    auto* h2 = point->Handle2Trans()->GetComponent<BezierCurvePointHandle>();
    EXPECT_EQ(h1->Point(), point);
    EXPECT_EQ(h2->Point(), point);
    EXPECT_EQ(h1->GetColor(), eng::Color::Red());
    EXPECT_EQ(h2->GetColor(), eng::Color::Blue());
}

// ---- A chain of pieces ----

class BezierChainTest : public BezierCurveTest {
protected:
    // Straight 10 along x, an arch up and over to x = 20, then straight 10 along z.
    void SetUp() override {
        // Has to run first, because the points below are game objects and need the engine that the
        // base sets up.
        BezierCurveTest::SetUp();
        const float third = 10.0f / 3.0f;
        // The middle piece is the arch of ArchPiece moved 10 along x, so the lengths are close to
        // 10, 20 and 10. The path turns sharply at both joints, which makes a position taken from
        // the wrong piece easy to tell.
        points = {MakePoint(Vector3(0), Vector3(-1, 0, 0), Vector3(third, 0, 0), 100),
                  MakePoint(Vector3(10, 0, 0), Vector3(10 - third, 0, 0), Vector3(10, 10, 0), 100),
                  MakePoint(Vector3(20, 0, 0), Vector3(20, 10, 0), Vector3(20, 0, third), 100),
                  MakePoint(Vector3(20, 0, 10), Vector3(20, 0, 10 - third), Vector3(20, 0, 11), 100)};
        path = MakePath(points);
    }
    std::vector<BezierCurvePoint*> points;
    BezierCurveManager* path = nullptr;
};

TEST_F(BezierChainTest, InitMeasuresEveryPieceAndItsShare) {
    // Counts the pieces, not the points: four points give 3.
    EXPECT_EQ(path->PointCount(), 3);
    ASSERT_EQ(path->RatioList().size(), 3u);
    float sum = points[0]->Length() + points[1]->Length() + points[2]->Length();
    EXPECT_NEAR(path->Length(), sum, 1e-4f);
    EXPECT_EQ(points[3]->Length(), 0.0f) << "the last point spans no piece";
    // The share is the piece's length over the total, here about 10/40 = 0.25.
    EXPECT_NEAR(path->RatioList()[0], 10.0f / sum, 1e-5f);
    EXPECT_NEAR(path->RatioList()[0] + path->RatioList()[1] + path->RatioList()[2], 1.0f, 1e-5f);
}

TEST_F(BezierChainTest, TheEndsAndTheJointsOfThePath) {
    // The joints are placed by the measured lengths, not by 10 and 20: the arch is measured in
    // straight steps and comes out slightly short. At a joint either neighbour may answer, since
    // one ends where the other begins.
    const float l0 = points[0]->Length(), l1 = points[1]->Length(), total = path->Length();
    struct Case {
        const char* what;
        float distance;
        Vector3 expected;
    };
    for (const Case& k :
         {Case{"start", 0, Vector3(0)}, Case{"inside the first piece", 5, Vector3(5, 0, 0)},
          Case{"first joint", l0, Vector3(10, 0, 0)}, Case{"second joint", l0 + l1, Vector3(20, 0, 0)},
          Case{"inside the last piece", l0 + l1 + 2.5f, Vector3(20, 0, 2.5f)},
          Case{"total length", total, Vector3(20, 0, 10)},
          Case{"beyond the end", total + 7, Vector3(20, 0, 10)},
          Case{"far beyond", total * 100, Vector3(20, 0, 10)}, Case{"before the start", -3, Vector3(0)}}) {
        SCOPED_TRACE(k.what);
        ExpectNear(path->GetPos(k.distance), k.expected, 2e-3f);
    }
}

TEST_F(BezierChainTest, SamplesAlongTheWholeChainAreEvenlySpaced) {
    // 100 intervals per piece: each position within 0.02 units of its arc length along the ~39 unit path.
    ArcReference reference({*points[0]->Curve(), *points[1]->Curve(), *points[2]->Curve()});
    EXPECT_NEAR(path->Length(), reference.total(), 0.02f);
    for (int k = 0; k <= 40; ++k) {
        SCOPED_TRACE(k);
        // About one unit per step, so the samples fall inside all three pieces and also on or next
        // to the joints, at k = 10 and k = 30.
        const float distance = path->Length() * static_cast<float>(k) / 40.0f;
        EXPECT_NEAR(reference.LengthAt(path->GetPos(distance)), distance, 0.02f);
    }
}

TEST_F(BezierCurveTest, DegeneratePathsGiveTheOriginWithoutNonNumbers) {
    BezierCurveManager* empty = MakePath({});
    EXPECT_EQ(empty->GetPos(1.0f), Vector3(0));
    // The only point stands at (3, 0, 0), yet the path answers with the origin: without a piece
    // there is no curve to read, and the point's own position is not used instead.
    BezierCurveManager* single = MakePath({MakePoint(Vector3(3, 0, 0), Vector3(2, 0, 0), Vector3(4, 0, 0))});
    EXPECT_EQ(single->Length(), 0.0f);
    EXPECT_EQ(single->GetPos(1.0f), Vector3(0));

    // Two points without handles: no curves, length 0, shares 0.
    BezierCurveManager* bare = MakePath({eng::GameObject::Create("A")->AddComponent<BezierCurvePoint>(),
                                         eng::GameObject::Create("B")->AddComponent<BezierCurvePoint>()});
    ASSERT_EQ(bare->RatioList().size(), 1u);
    // The total is 0 here, so a plain division of length by total would be 0/0 and make the share
    // NaN.
    EXPECT_EQ(bare->RatioList()[0], 0.0f);
    EXPECT_EQ(bare->GetPos(0.0f), Vector3(0));

    // A piece of length 0 (all four points together) before a real one is passed over.
    BezierCurvePoint* knot = MakePoint(Vector3(0), Vector3(0), Vector3(0));
    // Its incoming handle sits at the origin like the knot and the knot's handles, which collapses
    // the first piece to a single point.
    BezierCurvePoint* start = MakePoint(Vector3(0), Vector3(0), Vector3(10.0f / 3.0f, 0, 0));
    BezierCurvePoint* end = MakePoint(Vector3(10, 0, 0), Vector3(20.0f / 3.0f, 0, 0), Vector3(11, 0, 0));
    BezierCurveManager* withKnot = MakePath({knot, start, end});
    EXPECT_NEAR(withKnot->Length(), 10.0f, 1e-4f);
    // Distance 0 is the critical one: it lies on the empty piece as well as at the start of the
    // real one, and dividing by the empty piece's length would give NaN.
    for (float d : {0.0f, 5.0f, 10.0f}) {
        Vector3 p = withKnot->GetPos(d);
        EXPECT_FALSE(std::isnan(p.x)) << d;
        ExpectNear(p, Vector3(d, 0, 0));
    }
}

}  // namespace
