// A virtual camera's pipeline: body offset and damping, aim, the Perlin noise stage and extensions.
#include "engine/camera/BasicMultiChannelPerlin.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/NoiseSettings.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/camera/VirtualCameraExtension.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace test {

// Records the stages it sees and lifts the camera by one unit at the last one.
class StageProbeExtension : public eng::VirtualCameraExtension {
    // Goes together with MR_DEFINE_TYPE below the class; a new reflected type needs both.
    MR_TYPE(StageProbeExtension, eng::VirtualCameraExtension)
    void PostPipelineStageCallback(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                                   float) override {
        EXPECT_EQ(&vcam, virtualCamera());
        stages.push_back(stage);
        // Changes the correction and not the raw position, so the lift shows in the final view but
        // not in the virtual camera's own transform.
        if (stage == eng::CameraStage::Finalize) state.PositionCorrection += eng::Vector3(0, 1, 0);
    }
    // Grows with every pipeline update and is never cleared, so its size also tells how many
    // updates ran.
    std::vector<eng::CameraStage> stages;
};
MR_DEFINE_TYPE(StageProbeExtension)

}  // namespace test

namespace {

using eng::Vector3;
using eng::VirtualCamera;

// Compares axis by axis, not by distance. A NaN fails, since its comparison is false, and the
// failure message prints both vectors.
testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}
// Variadic because the preprocessor splits a braced vector such as {1, 3, -1} at its commas;
// __VA_ARGS__ puts the pieces together again. A message can still be streamed after it.
#define ExpectNear(...) EXPECT_TRUE(Near(__VA_ARGS__))

class VirtualCameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        // Boots with a configuration of its own that adds the anim fixtures folder, in place of
        // the base SetUp.
        Boot(test::HeadlessConfig({test::FixturesDir() + "/anim"}));
        target = eng::GameObject::Create("Group")->transform();
        vcam = eng::GameObject::Create("RunCamera")->AddComponent<VirtualCamera>();
    }
    eng::Transform* target = nullptr;
    VirtualCamera* vcam = nullptr;
};

TEST_F(VirtualCameraTest, TheBodyKeepsItsOffsetInTheChosenSpace) {
    vcam->SetFollow(target);
    vcam->SetFollowOffset({0, 3, -6});
    // Without damping each update lands on its goal at once, so the cases do not depend on the
    // ones before them.
    vcam->SetDamping({0, 0, 0});
    target->SetPositionAndRotation({1, 0, 5}, eng::Quat::Euler(0, 90, 0));
    struct Case {
        VirtualCamera::BindingMode mode;
        Vector3 expected;
    };
    // World space adds the offset as it is: (1, 0, 5) + (0, 3, -6) = (1, 3, -1). A yaw of 90
    // degrees turns the 6 units behind the target from -z to -x, which gives (-5, 3, 5).
    const Case cases[] = {
        {VirtualCamera::BindingMode::WorldSpace, {1, 3, -1}},
        {VirtualCamera::BindingMode::LockToTarget, {-5, 3, 5}},  // the offset turned with the target
        {VirtualCamera::BindingMode::LockToTargetWithWorldUp, {-5, 3, 5}},
    };
    for (const Case& c : cases) {
        vcam->SetBindingMode(c.mode);
        vcam->UpdateCameraState(0.1f);
        ExpectNear(vcam->State().RawPosition, c.expected);
        ExpectNear(vcam->transform()->position(), c.expected);
    }
    // Relies on the loop ending with LockToTargetWithWorldUp, which is still set here; reordering
    // the cases would change what this checks.
    target->SetRotation(eng::Quat::Euler(-30, 90, 0));  // nose up: the level binding ignores the pitch
    vcam->UpdateCameraState(0.1f);
    ExpectNear(vcam->State().RawPosition, {-5, 3, 5});
}

TEST_F(VirtualCameraTest, DampingCoversMostOfAMoveWithinItsTime) {
    vcam->SetFollow(target);
    vcam->SetFollowOffset({0, 0, -10});
    // Damping is a time in seconds for each axis: x takes 1 s, while y and z follow at once.
    vcam->SetDamping({1, 0, 0});
    vcam->UpdateCameraState(0.1f);  // the first update snaps
    ExpectNear(vcam->State().RawPosition, {0, 0, -10});
    target->SetPosition({10, 0, 4});
    vcam->UpdateCameraState(0.1f);
    // The constant is ln(100), so 1% of the distance is left after the damping time. One step of
    // 0.1 s covers about 37%, taking x to about 3.7 of 10.
    const float share = 1.0f - std::exp(-4.605170186f * 0.1f);
    ExpectNear(vcam->State().RawPosition, {10 * share, 0, -6}) << "x is damped, z is rigid";
    // With the update above, these nine make ten steps of 0.1 s, the full damping time.
    for (int i = 0; i < 9; ++i)
        vcam->UpdateCameraState(0.1f);
    EXPECT_NEAR(vcam->State().RawPosition.x, 9.9f, 1e-3f) << "99% after the damping time";
    // Forgets the previous state, so the next update snaps to the goal as the first one did.
    vcam->InvalidateState();
    vcam->UpdateCameraState(0.1f);
    EXPECT_FLOAT_EQ(vcam->State().RawPosition.x, 10.0f);
}

TEST_F(VirtualCameraTest, TheAimKeepsTheLookAtTargetFramed) {
    vcam->transform()->SetPosition({0, 5, -10});
    vcam->SetLookAt(target);
    // The aim point is the target's position plus this offset: (4, 0, 10) becomes (4, 1, 10).
    vcam->SetTrackedObjectOffset({0, 1, 0});
    vcam->SetAimDamping(0.5f);
    target->SetPosition({4, 0, 10});
    // The first update has no earlier aim to damp from, so it points straight at the target in
    // spite of the 0.5 damping.
    vcam->UpdateCameraState(0.1f);
    const Vector3 toTarget = eng::Vec::Normalized(Vector3(4, 1, 10) - Vector3(0, 5, -10));
    ExpectNear(vcam->State().RawOrientation * eng::Vec::forward, toTarget);
    EXPECT_TRUE(vcam->State().HasLookAt);
    ExpectNear(vcam->State().ReferenceLookAt, {4, 1, 10});

    target->SetPosition({-20, 0, 10});
    vcam->UpdateCameraState(0.1f);
    const Vector3 newDir = eng::Vec::Normalized(Vector3(-20, 1, 10) - Vector3(0, 5, -10));
    const Vector3 f = vcam->State().RawOrientation * eng::Vec::forward;
    EXPECT_GT(eng::Vec::Angle(f, newDir), 1.0f) << "damped: not there yet";
    // Together with the check above this brackets the damped turn: it has begun but is not
    // finished.
    EXPECT_LT(eng::Vec::Angle(f, newDir), eng::Vec::Angle(toTarget, newDir));
}

TEST_F(VirtualCameraTest, NoiseShakesTheFinalPoseOnlyAndIsSilentAtZeroGain) {
    EXPECT_EQ(vcam->GetNoise(), nullptr);
    eng::BasicMultiChannelPerlin* noise = vcam->AddNoise();
    EXPECT_EQ(vcam->AddNoise(), noise) << "found, not added twice";
    noise->SetNoiseProfile(eng::Resources::Load<eng::NoiseSettings>("Settings/Shake"));
    ASSERT_TRUE(noise->noiseProfile());
    // The distance check further down needs position noise, so a profile without it ends the test
    // here.
    ASSERT_EQ(noise->noiseProfile()->m_PositionNoise.size(), 1u);
    vcam->transform()->SetPosition({0, 2, 0});

    noise->SetAmplitudeGain(0.0f);
    for (int i = 0; i < 5; ++i)
        vcam->UpdateCameraState(0.05f);
    ExpectNear(vcam->State().FinalPosition(), {0, 2, 0}, 1e-6f);

    noise->SetAmplitudeGain(1.0f);
    float moved = 0.0f;
    // Keeps the largest distance over one second of updates, since noise may pass close to zero at
    // any single moment.
    for (int i = 0; i < 20; ++i) {
        vcam->UpdateCameraState(0.05f);
        moved = std::max(moved, eng::Vec::Distance(vcam->State().FinalPosition(), {0, 2, 0}));
        // The shake stays out of the object's own position; if it leaked in, it would add up from
        // update to update.
        ExpectNear(vcam->transform()->position(), {0, 2, 0}, 1e-6f);
    }
    EXPECT_GT(moved, 0.01f);
    EXPECT_LT(moved, 1.0f) << "within the profile's amplitudes";
}

TEST_F(VirtualCameraTest, APivotOffsetTurnsTheCameraAboutThePivot) {
    auto profile = std::make_shared<eng::NoiseSettings>();
    eng::NoiseSettings::TransformNoiseParams yaw;
    yaw.Y = {1.0f, 10.0f, true};  // a 10-degree sine on the yaw, no position noise
    profile->m_OrientationNoise.push_back(yaw);
    eng::BasicMultiChannelPerlin* noise = vcam->AddNoise();
    noise->SetNoiseProfile(profile);
    vcam->UpdateCameraState(0.0f);
    // With no pivot offset set, the yaw turns the camera without moving it.
    EXPECT_LT(eng::Vec::Magnitude(vcam->State().PositionCorrection), 1e-6f) << "turning in place";
    noise->SetPivotOffset({0, 0, 5});
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        vcam->UpdateCameraState(0.1f);
        const eng::Quaternion turn = vcam->State().OrientationCorrection;
        // Turning about a pivot p keeps p in place, which takes a shift of p - turn * p. At the
        // full 10 degrees and 5 units that is 2 * 5 * sin(5°), about 0.87.
        ExpectNear(vcam->State().PositionCorrection, Vector3(0, 0, 5) - turn * Vector3(0, 0, 5));
        largest = std::max(largest, eng::Vec::Magnitude(vcam->State().PositionCorrection));
    }
    // A shift of 0.5 needs a turn of nearly 6 degrees, which the 10-degree sine exceeds within the
    // two seconds sampled.
    EXPECT_GT(largest, 0.5f) << "a turn of several degrees about a pivot 5 units ahead";
}

TEST_F(VirtualCameraTest, ExtensionsSeeEveryStageAndTheirCorrectionReachesTheRealCamera) {
    auto* probe = vcam->gameObject()->AddComponent<test::StageProbeExtension>();
    vcam->transform()->SetPosition({2, 0, 0});
    auto* brain = eng::GameObject::Create("Main Camera")->AddComponent<eng::CameraBrain>();
    engine->Step();
    using S = eng::CameraStage;
    // One Step runs the pipeline exactly once, and the noise stage is reported even though this
    // camera has no noise component.
    EXPECT_THAT(probe->stages, testing::ElementsAre(S::Body, S::Aim, S::Noise, S::Finalize));
    ExpectNear(brain->transform()->position(), {2, 1, 0});
    ExpectNear(vcam->transform()->position(), {2, 0, 0}) << "corrections stay off the camera's object";

    probe->SetEnabled(false);
    engine->Step();
    // The count stays at the four stages of the first step: a disabled extension is not called,
    // and its lift is gone from the view.
    EXPECT_EQ(probe->stages.size(), 4u);
    ExpectNear(brain->transform()->position(), {2, 0, 0});
}

}  // namespace
