// Value tweens: FloatLerp, Vector3Lerp, the Scaler component and RepetitiveAffectedObjectTransform, with
// their curves read from template files as the game's data carries them.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/JsonUtility.h"
#include "src/effects/FloatLerp.h"
#include "src/effects/RepetitiveAffectedObjectTransform.h"
#include "src/effects/Scaler.h"
#include "src/effects/Vector3Lerp.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using eng::AnimationCurve;
using eng::Vector3;

// Checks how values change over frames at fixed, hand-picked time steps, so each expected number
// can be worked out exactly. The plain lerps are driven directly: a test sets the engine's delta
// time and calls UpdateLerp itself, without running a frame. The components take the longer path:
// Spawn writes a template to disk, loads and instantiates it, and engine steps then move the copy.
// The two kinds count time differently: a lerp outputs its value before adding the frame's time,
// while a repetitive transform has already moved after its first frame.
AnimationCurve Flat(float v) {
    return AnimationCurve::Constant(0.0f, 1.0f, v);
}
// 0 at 0, 1 at 0.5, 0 at 1 (flat keys): a pulse over normalised time.
AnimationCurve Pulse() {
    // The tests sample this at 0, 0.5 and 1, which are the keys themselves, so expected values are
    // exact and do not depend on the shape between keys.
    return AnimationCurve({eng::Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, eng::Keyframe{0.5f, 1.0f, 0.0f, 0.0f},
                           eng::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
}

// A headless engine whose store is a fresh folder; templates are written into it by the tests.
class TweenTest : public test::EngineTest {
protected:
    // The Prefabs folder must exist before the first Spawn, because an ofstream does not create
    // missing directories.
    void SetUp() override {
        dir = test::TempDir("-assets");
        std::filesystem::create_directories(dir + "/Prefabs");
        Boot(test::HeadlessConfig({dir}));
    }

    // Writes a template with one object (local pose given as JSON) and one component, and makes a copy.
    eng::GameObject* Spawn(const std::string& transformJson, const std::string& componentJson) {
        // The counter gives each template a path of its own (T1, then T2), so a second Spawn in
        // one test does not overwrite the first file.
        const std::string name = "T" + std::to_string(++count);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load reads it.
        std::ofstream(dir + "/Prefabs/" + name + ".json")
            << R"({"objects": [{"id": 1, "name": ")" << name << R"(", "transform": )" << transformJson
            << R"(, "components": [)" << componentJson << "]}]}";
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/" + name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a pointer. A failed load yields nullptr, which the callers stop on with
        // ASSERT_NE.
        EXPECT_TRUE(prefab) << log.Dump();
        prefabs.push_back(prefab);
        return prefab ? eng::Instantiate(prefab->root()) : nullptr;
    }

    // Runs frames of `dt` seconds.
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            engine->Step(dt);
    }
    // Sets the delta without stepping the engine, for tests that call UpdateLerp by hand.
    void SetDelta(float dt) { engine->time().deltaTime = dt; }

    // As a member it is constructed before SetUp runs, so it also captures what is logged while
    // the engine boots.
    eng::Log::Capture log;
    std::string dir;
    int count = 0;
    // Holds a reference to each loaded template for as long as the fixture lives.
    std::vector<std::shared_ptr<eng::Prefab>> prefabs;
};

// ---------------------------------------------------------------------------------------------------
// FloatLerp

TEST_F(TweenTest, FloatLerpOutputsTheValueBeforeEachFramesTimeAndEndsPastTheDuration) {
    SetDelta(0.5f);
    FloatLerp lerp;
    // The arguments are end, duration, start: this run goes from 2 to 4 in 1 s.
    lerp.StartLerp(4.0f, 1.0f, 2.0f);
    EXPECT_TRUE(lerp.IsLerp);
    std::vector<float> values;
    std::vector<bool> running;
    for (int i = 0; i < 5; ++i) {
        lerp.UpdateLerp();
        values.push_back(lerp.Value);
        running.push_back(lerp.IsLerp);
    }
    // The updates read elapsed times 0, 0.5 and 1, giving 2, 3 and 4. The fourth finds 1.5 s, past
    // the duration, and ends the run; the fifth changes nothing.
    EXPECT_THAT(values, testing::ElementsAre(2.0f, 3.0f, 4.0f, 4.0f, 4.0f));
    EXPECT_THAT(running, testing::ElementsAre(true, true, true, false, false))
        << "an elapsed time equal to the duration is still running";
    // Progress finishes at exactly 1, although the elapsed time overshot to 1.5 times the
    // duration.
    EXPECT_EQ(lerp.Progress, 1.0f);
}

TEST_F(TweenTest, FloatLerpWithoutDurationJumpsToTheEndAndLeavesProgressAlone) {
    SetDelta(1.0f / 60.0f);
    FloatLerp lerp;
    // A marker value: it has to survive both passes of the loop, so neither StartLerp nor the jump
    // to the end may write Progress here.
    lerp.Progress = 0.25f;
    for (float duration : {0.0f, -1.0f}) {
        lerp.StartLerp(7.0f, duration, 3.0f);
        // StartLerp sets Value to the start at once, before an update has run.
        EXPECT_EQ(lerp.Value, 3.0f);
        lerp.UpdateLerp();
        EXPECT_EQ(lerp.Value, 7.0f);
        EXPECT_FALSE(lerp.IsLerp);
        EXPECT_EQ(lerp.Progress, 0.25f);
    }
}

TEST_F(TweenTest, FloatLerpCurvesMultiplyTheInterpolationAndReadPastTheirLastKeyAtTheEnd) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        bool isZero;
        float start, end;
        std::vector<float> values;  // updates with a delta of 0.5 over a run of 1 s
    };
    // Each value is lerp(start, end, t) times curve(t); for the rising curve at t = 0.5 that is 5
    // x 1.5 = 7.5. The zero flag counts only when start and end are both 0, and then the curve's
    // value is the output. With an end of 10 the flag changes nothing: 5 x 1 at the middle, 10 x 0
    // at the end.
    const std::vector<Case> cases = {
        {"half everywhere", Flat(0.5f), false, 0.0f, 10.0f, {0.0f, 2.5f, 5.0f, 5.0f}},
        {"rising 1 to 2", AnimationCurve::Linear(0, 1, 1, 2), false, 0.0f, 10.0f, {0.0f, 7.5f, 20.0f, 20.0f}},
        {"zero curve alone", Pulse(), true, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"zero flag with an end", Pulse(), true, 0.0f, 10.0f, {0.0f, 5.0f, 0.0f, 0.0f}},
        {"zero flag with a start", Pulse(), true, 10.0f, 0.0f, {0.0f, 5.0f, 0.0f, 0.0f}},
        {"no zero flag", Pulse(), false, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    SetDelta(0.5f);
    for (const Case& c : cases) {
        FloatLerp lerp;
        lerp.StartLerp(c.end, 1.0f, c.start, &c.curve, c.isZero);
        std::vector<float> values;
        // Four updates: three read t = 0, 0.5 and 1, and the fourth ends the run. The final value
        // is still multiplied by the curve, so the rising case stays at 20 rather than settling on
        // its end of 10.
        for (size_t i = 0; i < c.values.size(); ++i) {
            lerp.UpdateLerp();
            values.push_back(lerp.Value);
        }
        EXPECT_THAT(values, testing::Pointwise(testing::FloatEq(), c.values)) << c.what;
        EXPECT_FALSE(lerp.IsLerp) << c.what;
    }
}

TEST_F(TweenTest, FloatLerpKeepsItsOwnCopyOfTheCurve) {
    SetDelta(0.5f);
    FloatLerp lerp;
    {
        // The inner scope destroys the curve before the first update, so a lerp that kept only the
        // pointer would read a dead object. The copy still gives 10 x 0.5 = 5.
        AnimationCurve curve = Flat(0.5f);
        lerp.StartLerp(10.0f, 1.0f, 0.0f, &curve);
        curve.keys.clear();  // the caller's curve changes and goes away
    }
    for (int i = 0; i < 4; ++i)
        lerp.UpdateLerp();
    EXPECT_FLOAT_EQ(lerp.Value, 5.0f);
    ASSERT_TRUE(lerp.Curve.has_value());

    lerp.StartLerp(1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(lerp.Curve.has_value()) << "a run without a curve drops the old one";
}

TEST_F(TweenTest, FloatLerpCurveDataCarriesTheZeroFlagAndDefaultsToAZeroCurve) {
    SetDelta(0.5f);
    FloatLerp::CurveData pulse;
    pulse.Value = Pulse();
    pulse.IsZero = true;
    FloatLerp lerp;
    // Start and end are both 0, so without the record's zero flag the product would stay 0. The
    // second update reads t = 0.5, the top of the pulse.
    lerp.StartLerp(0.0f, 1.0f, 0.0f, pulse);
    lerp.UpdateLerp();
    lerp.UpdateLerp();
    EXPECT_FLOAT_EQ(lerp.Value, 1.0f);

    FloatLerp::CurveData unset;
    // An untouched record is not the same as passing no curve: it multiplies the run from 5 to 10
    // by 0.
    lerp.StartLerp(10.0f, 1.0f, 5.0f, unset);
    for (int i = 0; i < 4; ++i)
        lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value, 0.0f) << "the constructor's curve is 0 everywhere";
}

TEST_F(TweenTest, SetValueAndANewStartReplaceARunAtOnce) {
    SetDelta(0.25f);
    FloatLerp lerp;
    lerp.StartLerp(10.0f, 1.0f, 0.0f);
    lerp.UpdateLerp();
    lerp.UpdateLerp();
    // SetValue also cancels the run, so the next UpdateLerp must leave -3 in place.
    lerp.SetValue(-3.0f);
    EXPECT_FALSE(lerp.IsLerp);
    lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value, -3.0f);

    lerp.StartLerp(1.0f, 0.5f, 0.0f);
    lerp.UpdateLerp();
    // Replaces a run that is already 0.25 s in. If that time were kept, the next update would give
    // 62.5 instead of 50.
    lerp.StartLerp(100.0f, 1.0f, 50.0f);
    lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value, 50.0f) << "the new run starts from its own start, elapsed time reset";
}

// ---------------------------------------------------------------------------------------------------
// Vector3Lerp

TEST_F(TweenTest, Vector3LerpRunsWhileAnyAxisRunsAndEachAxisCanHaveItsOwnCurve) {
    SetDelta(0.5f);
    Vector3Lerp lerp;
    lerp.StartLerp(Vector3(2, 4, 6), 1.0f, Vector3(0.0f));
    for (int i = 0; i < 4; ++i)
        lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value(), Vector3(2, 4, 6));
    EXPECT_FALSE(lerp.IsLerp());
    EXPECT_EQ(lerp.EndValue(), Vector3(2, 4, 6));

    const AnimationCurve half = Flat(0.5f);
    // A single curve is applied to all three axes, halving each end value.
    lerp.StartLerp(Vector3(10, 20, 30), 1.0f, Vector3(0.0f), &half);
    for (int i = 0; i < 4; ++i)
        lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value(), Vector3(5, 10, 15));

    Vector3Lerp::CurveData data;
    data.X.Value = Pulse();
    data.X.IsZero = true;
    data.Y.Value = Flat(1.0f);
    data.Z.Value = Flat(2.0f);
    // The second update reads t = 0.5: x is the pulse's 1 because its own record has the zero
    // flag, y is 10 x 1 and z is 15 x 2.
    lerp.StartLerp(Vector3(0, 20, 30), 1.0f, Vector3(0.0f), data, /*isZeroCurve=*/false);
    lerp.UpdateLerp();
    lerp.UpdateLerp();
    EXPECT_EQ(lerp.Value(), Vector3(1, 10, 30)) << "x follows its pulse alone; the shared flag is ignored";
    EXPECT_TRUE(lerp.IsLerp());

    lerp.SetValue(Vector3(7, 8, 9));
    EXPECT_FALSE(lerp.IsLerp());
    EXPECT_EQ(lerp.Value(), Vector3(7, 8, 9));
    // SetValue stops the axes but leaves the end of the last run as it was.
    EXPECT_EQ(lerp.EndValue(), Vector3(0, 20, 30));
}

TEST_F(TweenTest, Vector3LerpStopsOnlyWhenTheLastAxisIsDone) {
    SetDelta(0.5f);
    Vector3Lerp lerp;
    lerp.StartLerp(Vector3(1, 1, 1), 1.0f, Vector3(0.0f));
    // The third update reads t = 1 exactly, which still counts as running; only the fourth, past
    // the duration, ends the axes.
    for (int i = 0; i < 3; ++i)
        lerp.UpdateLerp();
    EXPECT_TRUE(lerp.IsLerp());
    lerp.UpdateLerp();
    EXPECT_FALSE(lerp.IsLerp());
}

// ---------------------------------------------------------------------------------------------------
// Curves and tween records in data files

TEST_F(TweenTest, CurveRecordsReadFromJsonInBothKeyForms) {
    // A key is either an object with named fields or an array of time and value, optionally
    // followed by both tangents (in, then out). X lists its keys out of order on purpose.
    const auto data = eng::JsonUtility::FromJson<Vector3Lerp::CurveData>(
        R"({"X": {"Value": [{"time": 1, "value": 2}, {"time": 0, "value": 0, "outTangent": 2}],
                  "IsZero": true},
            "Y": {"Value": [[0, 1], [1, 3, 2, 0]]},
            "Z": {"Value": [{"time": 0, "value": 0, "outTangent": "Infinity"}, {"time": 1, "value": 5}]}})");
    ASSERT_EQ(data.X.Value.length(), 2);
    EXPECT_EQ(data.X.Value.keys[0].time, 0.0f) << "keys are sorted by time";
    EXPECT_EQ(data.X.Value.keys[0].outTangent, 2.0f);
    EXPECT_TRUE(data.X.IsZero);
    EXPECT_EQ(data.Y.Value.keys[1].inTangent, 2.0f);
    EXPECT_FALSE(data.Y.IsZero);
    // The value of the left key holds right up to the next key, where it jumps from 0 to 5.
    EXPECT_EQ(data.Z.Value.Evaluate(0.9f), 0.0f) << "an infinite tangent steps";
    EXPECT_EQ(data.Z.Value.Evaluate(1.0f), 5.0f);

    // Written back and read again, nothing changes (infinite tangents included).
    const auto again = eng::JsonUtility::FromJson<Vector3Lerp::CurveData>(eng::JsonUtility::ToJson(data));
    // JSON has no number for infinity, so Z comes back equal only if the writer uses a form that
    // the reader accepts.
    EXPECT_EQ(again.X.Value, data.X.Value);
    EXPECT_EQ(again.Z.Value, data.Z.Value);

    // In order: an object key without a value, an array key with only one tangent, a number in
    // place of the key list, and a tangent given as an unknown word.
    for (const char* bad : {R"({"Value": [{"time": 0}]})", R"({"Value": [[0, 1, 2]]})", R"({"Value": 3})",
                            R"({"Value": [{"time": 0, "value": 1, "inTangent": "steep"}]})"}) {
        EXPECT_THROW(eng::JsonUtility::FromJson<FloatLerp::CurveData>(bad), eng::JsonError) << bad;
    }
}

// ---------------------------------------------------------------------------------------------------
// Scaler

TEST_F(TweenTest, ScalerStartsFromItsDefaultMagnificationAndNeverShrinksBelowIt) {
    // The single key makes the curve 1 at all times, so it does not alter the runs. The scale on
    // creation is 2 x 1.5 = 3.
    auto* go = Spawn(R"({"m_LocalScale": [2, 2, 2]})",
                     R"({"type": "Scaler", "_curve": [[0, 1]], "_defaultMagnification": 1.5})");
    ASSERT_NE(go, nullptr);
    auto* scaler = go->GetComponent<Scaler>();
    EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f)) << "creation applies the default magnification";

    scaler->StartScaleing(0.5f, 0.5f);  // towards a magnification below the default
    EXPECT_TRUE(scaler->IsScaling());
    // Frames read 0, 0.125, 0.25, 0.375 and 0.5 s, and the sixth ends the run. The magnification
    // heads from 1.5 down to 0.5 but is held at 1.5, so the scale stays 3.
    for (int i = 0; i < 6; ++i) {  // 0.5 s, and the frame that ends the run
        engine->Step(0.125f);
        EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f)) << "frame " << i;
    }
    EXPECT_FALSE(scaler->IsScaling());

    scaler->SetScale(0.25f);
    // The magnification applies to the scale read on creation, not to the current one: 2 x 0.25 =
    // 0.5.
    EXPECT_EQ(go->transform()->localScale(), Vector3(0.5f)) << "set directly, no floor";
    scaler->StartScaleing(3.0f, 0.5f);
    engine->Step(0.125f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f))
        << "a run starts from the default, not the current";
    Steps(4, 0.125f);
    EXPECT_TRUE(scaler->IsScaling());
    engine->Step(0.125f);  // the run ends in this frame and its final value is still applied
    EXPECT_FALSE(scaler->IsScaling());
    // Magnification 3 on the base scale of 2.
    EXPECT_EQ(go->transform()->localScale(), Vector3(6.0f));

    scaler->ResetScale();
    EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f));
    go->transform()->SetLocalScale(Vector3(1.0f));
    // Makes the current scale of 1 the new base, so a magnification of 2 now gives 2 where the old
    // base would give 4.
    scaler->SetCurrentScaleDefault();
    scaler->SetScale(2.0f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2.0f));
}

// ---------------------------------------------------------------------------------------------------
// RepetitiveAffectedObjectTransform

// A linear progress curve over `seconds`: [time, value, inTangent, outTangent] keys.
std::string Linear(float seconds) {
    // Both inner tangents equal 1 / seconds, which makes the curve between the keys a straight
    // line. For 0.5 s the keys are 0 at 0 and 1 at 0.5, with a slope of 2. The length must not be
    // 0, since the slope would then print as text that is not a JSON number.
    const std::string s = std::to_string(seconds);
    const std::string slope = std::to_string(1.0f / seconds);
    return "[[0, 0, 0, " + slope + "], [" + s + ", 1, " + slope + ", 0]]";
}

// A segment has no duration field; its length is the time of the last key in its curve.
std::string Segment(const std::string& target, float seconds, bool start = false) {
    return R"({"m_Value": )" + target + R"(, "m_TimeCurve": )" + Linear(seconds) +
           R"(, "m_AsStartingData": )" + (start ? "true" : "false") + "}";
}

TEST_F(TweenTest, ASingleSegmentPlaysOnceFromTheCreationValueAndStops) {
    // Affected value 0 moves the local position. A lone segment starts from the value the object
    // had on creation, here x = 2.
    auto* go =
        Spawn(R"({"m_LocalPosition": [2, 0, 0]})",
              R"({"type": "RepetitiveAffectedObjectTransform", "m_Affected": 0, "m_ActiveOnCreate": true,
                         "m_ValueDataList": [)" +
                  Segment("[10, 0, 0]", 1.0f) + "]}");
    ASSERT_NE(go, nullptr);
    auto* rep = go->GetComponent<RepetitiveAffectedObjectTransform>();
    EXPECT_TRUE(rep->IsActive());
    EXPECT_EQ(go->transform()->localPosition(), Vector3(2, 0, 0));

    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        engine->Step(0.25f);
        xs.push_back(go->transform()->localPosition().x);
    }
    // The first frame already shows 0.25 s of movement: 2 + 8 x 0.25 = 4. The target is reached on
    // the fourth frame and held afterwards.
    EXPECT_THAT(xs, testing::Pointwise(testing::FloatNear(1e-4f), std::vector<float>{4, 6, 8, 10, 10, 10}));
    EXPECT_FALSE(rep->IsActive()) << "the segment ended on the first frame past its duration";
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);

    rep->ResetToDefault();
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2.0f) << "back at the value read on creation";
    // Activating again replays the segment from its beginning: half a second in, x is 2 + 8 x 0.5
    // = 6.
    rep->SetActive(true);
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 6.0f);
}

TEST_F(TweenTest, ALoopingSingleSegmentHoldsStillAfterItsFirstPass) {
    auto* go =
        Spawn(R"({"m_LocalScale": [1, 1, 1]})",
              R"({"type": "RepetitiveAffectedObjectTransform", "m_Affected": 2, "m_ActiveOnCreate": true,
                         "m_IsLoop": true, "m_ValueDataList": [)" +
                  Segment("[3, 3, 3]", 0.5f) + "]}");
    ASSERT_NE(go, nullptr);
    Steps(4, 0.25f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f));
    // Later passes start from where the object is, so they run from 3 to 3. Starting again from
    // the creation scale of 1 would show as a jump during these frames.
    Steps(7, 0.25f);
    EXPECT_TRUE(go->GetComponent<RepetitiveAffectedObjectTransform>()->IsActive());
    EXPECT_EQ(go->transform()->localScale(), Vector3(3.0f));
}

TEST_F(TweenTest, PlayingStartsInsideTheMarkedSegmentAndLoopsThroughTheList) {
    // The second segment carries the starting mark, so with a ratio of 0.5 creation places the
    // object halfway between 10 and 0, even though it is inactive.
    auto* go =
        Spawn(R"({"m_LocalPosition": [0, 0, 0]})",
              R"({"type": "RepetitiveAffectedObjectTransform", "m_Affected": 0, "m_ActiveOnCreate": false,
                         "m_IsLoop": true, "m_StartingDataProgressRatio": 0.5, "m_ValueDataList": [)" +
                  Segment("[10, 0, 0]", 1.0f) + ", " + Segment("[0, 0, 0]", 1.0f, true) + "]}");
    ASSERT_NE(go, nullptr);
    auto* rep = go->GetComponent<RepetitiveAffectedObjectTransform>();
    EXPECT_FALSE(rep->IsActive());
    // Halfway through the second segment, which starts where the first one ends.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5.0f);
    Steps(3, 0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5.0f) << "inactive: nothing moves";

    rep->SetActive(true);
    // The marked segment has half a second left, which these two frames use up.
    Steps(2, 0.25f);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.0f, 1e-4f);
    // The time by which the first frame overshoots is dropped, not carried into segment 0;
    // otherwise x would be 7.5 here instead of 5.
    Steps(3, 0.25f);  // one frame past the end, then segment 0 again from where the object is
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1e-4f);
    EXPECT_TRUE(rep->IsActive());
}

TEST_F(TweenTest, RotationsAreReadBackInTheHalfTurnRangeSoTheyTurnTheShortWay) {
    auto* go =
        Spawn(R"({"m_LocalRotation": [0, 350, 0]})",
              R"({"type": "RepetitiveAffectedObjectTransform", "m_Affected": 1, "m_ActiveOnCreate": true,
                         "m_IsLoop": false, "m_ValueDataList": [)" +
                  Segment("[0, 0, 0]", 0.25f) + ", " + Segment("[0, 10, 0]", 1.0f) + "]}");
    ASSERT_NE(go, nullptr);
    // The first segment turns back to 0 from 10 (its snap value wraps to the last segment's target).
    Steps(2, 0.25f);
    ASSERT_LT(eng::Quat::Angle(go->transform()->localRotation(), eng::Quat::Identity()), 0.01f);
    // The second segment takes its start value on its next frame, not at the handover, so this
    // pose becomes its start, read as -10. A start of 0 taken earlier would give 5 degrees halfway
    // and fail the check.
    go->transform()->SetLocalEulerAngles(Vector3(0, 350, 0));
    Steps(2, 0.25f);  // halfway from -10 to 10
    EXPECT_LT(eng::Quat::Angle(go->transform()->localRotation(), eng::Quat::Identity()), 0.01f)
        << "a turn of 20 degrees through 0, not of 340 through 180";
}

TEST_F(TweenTest, NormalisedAnglesLieInTheHalfOpenHalfTurnRange) {
    struct Case {
        float in, out;
    };
    // -180 belongs to the range and 180 does not, so 180 becomes -180. Inputs more than a turn
    // away wrap as well: 540 - 720 = -180.
    for (Case c : {Case{350, -10}, Case{10, 10}, Case{180, -180}, Case{-180, -180}, Case{540, -180},
                   Case{-190, 170}, Case{720, 0}, Case{-540, -180}, Case{179.5f, 179.5f}}) {
        EXPECT_FLOAT_EQ(RepetitiveAffectedObjectTransform::GetNormalizedAngle180(c.in), c.out) << c.in;
    }
}

TEST_F(TweenTest, OrbitModeCirclesThePivotFromWhereTheObjectStands) {
    // The pivot is at x = 1 and the object at x = 5, so it circles on an arm of 4 and a quarter
    // turn ends at (1, 0, -4). The object itself turns by the same 90 degrees.
    auto* go =
        Spawn(R"({"m_LocalPosition": [5, 0, 0]})",
              R"({"type": "RepetitiveAffectedObjectTransform", "m_Affected": 1, "m_ActiveOnCreate": true,
                         "m_IsEnableCustomCenterAxis": true, "CustomCenterAxis": [1, 0, 0],
                         "m_ValueDataList": [)" +
                  Segment("[0, 90, 0]", 1.0f) + "]}");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 0, 0)) << "creation keeps the object in place";
    // Four frames complete the turn; the fifth goes past the end and must leave the final pose in
    // place.
    Steps(5, 0.25f);
    const Vector3 p = go->transform()->localPosition();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, -4.0f, 1e-4f) << "a quarter turn about +Y takes +X to -Z";
    EXPECT_LT(eng::Quat::Angle(go->transform()->localRotation(), eng::Quat::Euler(0, 90, 0)), 0.01f);
}

TEST_F(TweenTest, AnEmptySegmentListLeavesTheObjectAloneWithAWarning) {
    // The segment list is left out altogether, so the request to be active on creation has nothing
    // to play.
    auto* go = Spawn(R"({"m_LocalPosition": [1, 2, 3]})",
                     R"({"type": "RepetitiveAffectedObjectTransform", "m_ActiveOnCreate": true})");
    ASSERT_NE(go, nullptr);
    auto* rep = go->GetComponent<RepetitiveAffectedObjectTransform>();
    EXPECT_FALSE(rep->IsActive());
    // Both calls must cope with the empty list, and neither may move the object from its creation
    // position.
    rep->SetActive(true);
    rep->ResetToDefault();
    Steps(3, 0.25f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "has no segments")) << log.Dump();
}

}  // namespace
