// Particle systems: emission by rate and bursts, looping and one-shot runs, Play / Stop / Clear, the
// stop action that reports the end once the last particle is gone, start values, simulation space
// and scale, and visual-effect parameters driving them.
#include "engine/core/Gradient.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleOutline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VisualEffect.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using PS = eng::ParticleSystem;

// Each test builds its systems through Make, advances the engine by whole frames through Frames or
// Seconds, and then checks either the system's own state or the vertices and batches that the
// render system kept from the last frame. Burst gives a one-shot setup with an exact particle
// count, which a test then overrides where it needs to. Tests that read drawn geometry add a
// camera before the frame they inspect, and fetch the frame data after it. Expected values follow
// from a step of 1/60 second.
class ParticleTest : public test::EngineTest {
protected:
    // A system on a new inactive object, set up by `setup`, then switched on.
    PS* Make(const std::function<void(PS&)>& setup, eng::Transform* parent = nullptr) {
        auto* go = eng::GameObject::Create("Particles", parent);
        // The object is off while the component is added and set up, so that a system playing on
        // awake starts with the finished settings and not with the defaults.
        go->SetActive(false);
        PS* ps = go->AddComponent<PS>();
        setup(*ps);
        go->SetActive(true);
        return ps;
    }
    // One burst of `count` particles living `life` seconds, not looping.
    static void Burst(PS& p, int count, float life) {
        // These lines overwrite loop, duration, lifetime, speed, rate and bursts, so a setup has
        // to call Burst first and make its own changes afterwards.
        p.main().loop = false;
        // Emission ends after half a second whatever the lifetime is, so a longer life leaves a
        // stretch where the run is over but particles still live.
        p.main().duration = 0.5f;
        p.main().startLifetime = life;
        p.main().startSpeed = 0.0f;
        // With the steady rate at zero the burst is the only source, which lets tests compare the
        // count exactly.
        p.emission().rateOverTime = 0.0f;
        p.emission().bursts = {PS::Burst{}};
        p.emission().bursts[0].count = static_cast<float>(count);
    }
    // Adding a half before the cast rounds to the nearest frame, so a product just under a whole
    // number does not lose one: 0.4 seconds gives 24 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(ParticleTest, RateOverTimeEmitsThatManyPerSecond) {
    PS* ps = Make([](PS& p) {
        p.emission().rateOverTime = 30.0f;
        // The lifetime far exceeds the second simulated, so nothing dies and the live count equals
        // the number emitted.
        p.main().startLifetime = 10.0f;
    });
    Seconds(1.0f);
    // Sixty frames at 30 per second give 30; the tolerance of one allows for the last fraction of
    // a particle falling on either side of a frame.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, BurstsFireAtTheirTimeAndRepeatPerCycle) {
    PS* ps = Make([](PS& p) {
        p.main().duration = 2.0f;
        p.main().startLifetime = 10.0f;
        p.emission().rateOverTime = 0.0f;
        PS::Burst b;
        b.time = 0.5f;
        b.count = 5.0f;
        b.cycleCount = 3;
        b.repeatInterval = 0.25f;
        p.emission().bursts = {b};
    });
    Seconds(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    Seconds(0.2f);
    EXPECT_EQ(ps->particleCount(), 5);
    Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 15) << "three cycles";
    Seconds(0.8f);
    EXPECT_EQ(ps->particleCount(), 15) << "no more until the loop comes round";
    Seconds(0.7f);
    EXPECT_EQ(ps->particleCount(), 20) << "the next loop's first cycle";
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    PS* ps = Make([](PS& p) {
        // The burst asks for 500 particles against a limit of 40, and the rest must be dropped,
        // not emitted in the second frame.
        Burst(p, 500, 5.0f);
        p.main().maxParticles = 40;
    });
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleTest, OneShotRunStopsEmittingAndReportsOnceWhenTheLastParticleDies) {
    int stops = 0;
    PS* ps = Make([&](PS& p) {
        // The run ends at 0.5 seconds and the particles at about 1.0, so the first check at 0.6
        // lies between the two and the second at 1.2 lies after both.
        Burst(p, 10, 1.0f);
        p.main().stopAction = PS::StopAction::Callback;
        p.OnSystemStopped.Add([&](PS*) { ++stops; });
    });
    Seconds(0.6f);
    EXPECT_FALSE(ps->isEmitting()) << "the run is over";
    EXPECT_TRUE(ps->IsAlive()) << "particles still live";
    EXPECT_EQ(stops, 0);
    Seconds(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(stops, 1);
    // An idle second shows that a system already stopped does not report again on later frames.
    Seconds(1.0f);
    EXPECT_EQ(stops, 1) << "reported once";
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndStopAndClearEndsAtOnce) {
    int stops = 0;
    PS* ps = Make([&](PS& p) {
        p.main().startLifetime = 1.0f;
        p.emission().rateOverTime = 50.0f;
        p.main().stopAction = PS::StopAction::Callback;
        p.OnSystemStopped.Add([&](PS*) { ++stops; });
    });
    Seconds(0.5f);
    // Stop without arguments ends emission but lets living particles play out. The count is taken
    // before another frame runs, so from here it can only stay or fall.
    ps->Stop();
    int left = ps->particleCount();
    EXPECT_GT(left, 0);
    Frames(1);
    EXPECT_LE(ps->particleCount(), left) << "no new particles after Stop";
    EXPECT_EQ(stops, 0);
    // This is longer than the one-second lifetime, so even a particle emitted just before Stop is
    // gone and the report is due.
    Seconds(1.1f);
    EXPECT_EQ(stops, 1);

    // The same system may be played again after its end, and that second run gives a report of its
    // own.
    ps->Play();
    Seconds(0.5f);
    // Clearing takes effect within the call, so the count is checked before any frame; the report
    // is checked only after the next one.
    ps->Stop(true, PS::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(1);
    EXPECT_EQ(stops, 2);
}

TEST_F(ParticleTest, RestartIsStopClearPlayWithoutAStopReport) {
    int stops = 0;
    PS* ps = Make([&](PS& p) {
        Burst(p, 12, 2.0f);
        p.main().stopAction = PS::StopAction::Callback;
        p.OnSystemStopped.Add([&](PS*) { ++stops; });
    });
    // At 0.8 seconds emission is over but the particles, living 2 seconds, are not, so the system
    // has not yet reported an end.
    Seconds(0.8f);
    // The three calls follow each other with no frame between them. Stop and Clear leave the
    // system empty for a moment, and Play has to take it out of that state before a frame can
    // report it as finished.
    ps->Stop();
    ps->Clear();
    ps->Play();
    // Play only rewinds the clock to zero; the burst itself needs the next simulated frame.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->time(), 0.0f);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12) << "the burst fires again";
    EXPECT_EQ(stops, 0);
}

TEST_F(ParticleTest, PlayStopAndClearReachTheChildSystems) {
    PS* parent = Make([](PS& p) {
        Burst(p, 3, 5.0f);
        // Neither system starts by itself, so any particle in the child must come from the call
        // made on the parent.
        p.main().playOnAwake = false;
    });
    PS* child = Make(
        [](PS& p) {
            Burst(p, 4, 5.0f);
            p.main().playOnAwake = false;
        },
        parent->transform());
    // Play, Clear and Stop take in the child systems by default or with a first argument of true;
    // false limits Play and IsAlive to the system they are called on.
    parent->Play();
    Frames(1);
    EXPECT_EQ(parent->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 4);
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    parent->Stop(true, PS::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsAlive(false));
    // Both systems are empty at this point, so particles in the parent alone show that the child
    // was not started along with it.
    parent->Play(false);
    Frames(1);
    EXPECT_TRUE(parent->IsAlive(false));
    EXPECT_FALSE(child->IsAlive(false)) << "without children only the system itself";
}

TEST_F(ParticleTest, StopActionsDisableOrDestroyTheObject) {
    PS* a = Make([](PS& p) {
        // The particles die at 0.2 seconds but the run lasts until 0.5, so the stop action is due
        // well within the second simulated below.
        Burst(p, 2, 0.2f);
        p.main().stopAction = PS::StopAction::Disable;
    });
    PS* b = Make([](PS& p) {
        Burst(p, 2, 0.2f);
        p.main().stopAction = PS::StopAction::Destroy;
    });
    // The reference is taken while the system still exists, because b goes with its object and
    // must not be used after the frames below. The reference tests false once the object is
    // destroyed.
    eng::Ref<eng::GameObject> bgo = b->gameObject();
    Seconds(1.0f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(bgo);
}

TEST_F(ParticleTest, StartColourAsOneConstantColourColoursEveryParticle) {
    PS* ps = Make([](PS& p) { Burst(p, 5, 5.0f); });
    // The colour changes after the system was switched on, so it is cleared and played again to
    // give every particle the new start value.
    ps->main().startColor = eng::Color(0.2f, 0.4f, 0.6f, 1.0f);
    ps->Stop(true, PS::StopBehavior::StopEmittingAndClear);
    ps->Play();
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>();
    Frames(1);
    const eng::FrameData& f = engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
    // Five particles make 20 vertices as quads or 40 as eight-cornered outlines; the colour check
    // holds for either form.
    ASSERT_TRUE(f.vertices.size() == 20u || f.vertices.size() == 40u) << "a quad or an outline per particle";
    for (const eng::DynamicVertex& v : f.vertices)
        EXPECT_EQ(v.color, eng::Color32(eng::Color(0.2f, 0.4f, 0.6f, 1)));
}

TEST_F(ParticleTest, RandomStartValuesStayBetweenTheirTwoConstants) {
    PS* ps = Make([](PS& p) {
        Burst(p, 200, 5.0f);
        p.main().startSize = PS::MinMaxCurve(0.5f, 1.5f);
        p.main().startSpeed = PS::MinMaxCurve(2.0f, 3.0f);
        p.shape().shapeType = PS::ShapeType::Sphere;
        p.shape().radius = 0.0f;
    });
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 200);
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -20});
    cam->AddComponent<eng::Camera>();
    Frames(1);
    const eng::FrameData& f = engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
    // Exactly four vertices for each of the 200 particles proves that all were drawn as quads,
    // which the steps of four in the loop below depend on.
    ASSERT_EQ(f.vertices.size(), 800u);
    // The starting values lie outside any real size, so the first quad sets both ends of the
    // range.
    float lo = 1e9f, hi = 0;
    for (size_t q = 0; q < f.vertices.size(); q += 4) {
        // Corners 1 and 2 are the two ends of one edge, so their distance is the particle's full
        // size however the quad is turned.
        float size = glm::length(f.vertices[q + 2].position - f.vertices[q + 1].position);
        lo = std::min(lo, size);
        hi = std::max(hi, size);
    }
    EXPECT_GE(lo, 0.5f - 1e-4f);
    EXPECT_LE(hi, 1.5f + 1e-4f);
    // With 200 random draws over a range of width 1, a spread of more than 0.5 is practically
    // certain, while one shared size would give zero.
    EXPECT_GT(hi - lo, 0.5f) << "sizes spread over the range";
}

TEST_F(ParticleTest, LocalSystemsFollowTheirRootsScaleAndMove) {
    auto* root = eng::GameObject::Create("Group");
    Make(
        [](PS& p) {
            Burst(p, 1, 10.0f);
            p.main().startSpeed = 1.0f;
            p.shape().enabled = false;  // straight along +Z from the origin
            p.main().startSize = 1.0f;
        },
        root->transform());
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -30});
    cam->AddComponent<eng::Camera>();
    Seconds(1.0f);
    // The lambdas below read through this pointer again after a later frame, so they rely on the
    // render system refilling the same FrameData object.
    const eng::FrameData* f = &engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
    ASSERT_EQ(f->vertices.size(), 4u);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the particle's position.
    auto centre = [&] { return (f->vertices[0].position + f->vertices[2].position) * 0.5f; };
    auto size = [&] { return glm::length(f->vertices[2].position - f->vertices[1].position); };
    EXPECT_NEAR(centre().z, 1.0f, 0.05f);
    EXPECT_NEAR(size(), 1.0f, 1e-3f);
    root->transform()->SetLocalScale(eng::Vector3(2.0f));
    root->transform()->SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_NEAR(centre().x, 5.0f, 1e-3f) << "local particles move with the root";
    // The particle has now travelled for 61 frames at speed 1, which is about 1.017 in local units
    // and 2.033 under a root scale of 2. The old position is scaled as well, not just the movement
    // since the change.
    EXPECT_NEAR(centre().z, 2.0f * (1.0f + 1.0f / 60.0f), 0.05f);
    EXPECT_NEAR(size(), 2.0f, 1e-3f) << "and follow its scale";
}

TEST_F(ParticleTest, WorldSystemsLeaveTheirParticlesBehind) {
    PS* ps = Make([](PS& p) {
        Burst(p, 1, 10.0f);
        p.main().simulationSpace = PS::SimulationSpace::World;
        p.shape().enabled = false;
    });
    // The particle must be emitted while the system is still at the origin, before the move below.
    Frames(1);
    ps->transform()->SetPosition({10, 0, 0});
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -30});
    cam->AddComponent<eng::Camera>();
    Frames(1);
    const eng::FrameData& f = engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
    ASSERT_EQ(f.vertices.size(), 4u);
    // Burst sets the speed to zero, so the particle stays at x = 0; one simulated in local space
    // would have gone to 10 with its object.
    EXPECT_NEAR((f.vertices[0].position.x + f.vertices[2].position.x) * 0.5f, 0.0f, 1e-3f);
}

TEST_F(ParticleTest, SwitchedOffSystemsStartAfreshWhenSwitchedOn) {
    PS* ps = Make([](PS& p) { Burst(p, 6, 5.0f); });
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 6);
    // The particles have almost five seconds to live, so a count of zero straight after this call
    // means that switching off removes them and does not just pause them.
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 6) << "play on awake plays again";
}

// A system's stop report may switch later systems off and on again or destroy them while the frame's
// simulation is under way: one switched off and on again is still advanced in that frame, one
// destroyed is passed over, and one not running is left alone.
TEST_F(ParticleTest, StopReportsMayRestartOrDestroyLaterSystemsWithinTheFrame) {
    // This system is made before the others so that its report comes while they still wait for
    // their turn in the frame. Its run ends at about 0.5 seconds.
    PS* first = Make([](PS& p) {
        Burst(p, 1, 0.1f);
        p.main().stopAction = PS::StopAction::Callback;
    });
    PS* restarted = Make([](PS& p) { Burst(p, 4, 5.0f); });
    PS* destroyed = Make([](PS& p) { Burst(p, 4, 5.0f); });
    PS* idle = Make([](PS& p) {
        Burst(p, 4, 5.0f);
        p.main().playOnAwake = false;
    });
    // The object is watched through a reference because the raw pointer to its system is dead once
    // the handler has run.
    eng::Ref<eng::GameObject> gone = destroyed->gameObject();
    int stops = 0;
    first->OnSystemStopped.Add([&](PS*) {
        ++stops;
        // Switching off drops the four old particles and switching on starts a new run, all inside
        // the report. The handler relies on running only once, since it destroys an object that it
        // reaches through a captured pointer.
        restarted->gameObject()->SetActive(false);
        restarted->gameObject()->SetActive(true);
        eng::Object::DestroyImmediate(destroyed->gameObject());
    });
    // The first burst is confirmed here, so that the count of 4 after the report can be told apart
    // from a system that had never started.
    Frames(2);
    EXPECT_EQ(restarted->particleCount(), 4);
    // The frame of the report: the restarted system's burst comes again in that same frame.
    int frames = 0;
    // Single frames make the loop end in the very frame of the report, before another could hide a
    // missed update. The limit of 60 frames covers the half-second run and keeps a missing report
    // from looping forever.
    while (stops == 0 && frames < 60) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(stops, 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(restarted->particleCount(), 4) << "advanced after its restart, in the frame of the report";
    // Exactly one step since the restart: zero would mean the system was passed over in this
    // frame, and 2/60 that it was advanced twice.
    EXPECT_FLOAT_EQ(restarted->time(), 1.0f / 60.0f);
    EXPECT_FALSE(idle->isRunning());
    EXPECT_EQ(idle->particleCount(), 0);
}

TEST_F(ParticleTest, ModulesReadFromSceneJson) {
    PS* ps = Make([](PS&) {});
    eng::ReadContext ctx;
    // The text covers several forms of a start value: a pair of numbers becomes two random limits,
    // a single number a constant, and an object with min and max two colours. The stop action is
    // given by its number.
    eng::Json j = eng::Json::parse(R"({"duration": 1, "loop": false, "startLifetime": [0.5, 1.5],
        "startSpeed": 3, "startColor": {"min": "#FF0000", "max": "#0000FF"}, "stopAction": 3})");
    eng::FieldTraits<PS::MainModule>::Read(j, ps->main(), ctx);
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty error list.
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    EXPECT_FALSE(ps->main().loop);
    EXPECT_EQ(ps->main().startLifetime.mode, PS::MinMaxCurve::Mode::TwoConstants);
    EXPECT_FLOAT_EQ(ps->main().startLifetime.constantMax, 1.5f);
    EXPECT_FLOAT_EQ(ps->main().startSpeed.constant(), 3);
    EXPECT_EQ(ps->main().startColor.mode, PS::MinMaxGradient::Mode::TwoColors);
    EXPECT_EQ(ps->main().stopAction, PS::StopAction::Callback);
    // The same context is used again, which works because it was shown to hold no error up to
    // here; a value of the wrong type is reported through it.
    eng::FieldTraits<PS::MinMaxCurve>::Read(eng::Json("fast"), ps->main().startSpeed, ctx);
    EXPECT_FALSE(ctx.ok()) << "a word is not a start value";
}

TEST_F(ParticleTest, VisualEffectParametersDriveItsSystems) {
    auto* go = eng::GameObject::Create("Effect");
    // The object stays off until both parameters are bound, so the system and the effect wake with
    // their setup complete.
    go->SetActive(false);
    PS* ps = go->AddComponent<PS>();
    auto* vfx = go->AddComponent<eng::VisualEffect>();
    vfx->AddVector4("Tint", {1, 0, 0, 1}, eng::VisualEffect::Vector4Target::StartColor);
    vfx->AddGradient("Trail", eng::Gradient(), eng::VisualEffect::GradientTarget::ColorOverLifetime);
    go->SetActive(true);
    // Parameters are added by name but looked up by shader property ID, so the same string has to
    // be used in both places.
    int tint = eng::Shader::PropertyToID("Tint"), trail = eng::Shader::PropertyToID("Trail");
    EXPECT_TRUE(vfx->HasVector4(tint));
    EXPECT_FALSE(vfx->HasGradient(tint)) << "kinds are kept apart";
    EXPECT_TRUE(vfx->HasGradient(trail));
    EXPECT_FALSE(vfx->HasVector4(eng::Shader::PropertyToID("Nothing")));
    // The new value must reach the system's start colour within the call, as no frame runs before
    // the check.
    vfx->SetVector4(tint, {0, 1, 0, 0.5f});
    EXPECT_EQ(ps->main().startColor.color(), eng::Color(0, 1, 0, 0.5f));
    eng::Gradient g({{eng::Color::Blue(), 0}}, {{0.5f, 0}});
    vfx->SetGradient(trail, g);
    // The test does not enable this module itself, yet expects it to be on once the gradient is
    // set.
    EXPECT_TRUE(ps->colorOverLifetime().enabled);
    EXPECT_EQ(ps->colorOverLifetime().color, g);
    vfx->SetVector4(eng::Shader::PropertyToID("Nothing"), {9, 9, 9, 9});  // ignored
    EXPECT_EQ(ps->main().startColor.color(), eng::Color(0, 1, 0, 0.5f));
}

}  // namespace

namespace {

// Particle draws of many systems merge into one draw per material where the picture cannot change:
// additive draws add up in any order, alpha-blended ones keep their back-to-front order.
TEST_F(ParticleTest, AdditiveSystemsShareDrawsWithoutReorderingBlendedOnes) {
    // Two materials share one shader here, so the test shows that draws are joined by material and
    // not by shader.
    auto sparkle = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"));
    auto glow = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"));
    auto smoke = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Alpha"));
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>();
    struct Placed {
        float z;
        std::shared_ptr<eng::Material> material;
    };
    // Far to near: sparkle, glow, sparkle, glow (one additive run), smoke, then sparkle, sparkle.
    const std::vector<Placed> systems = {{40, sparkle}, {35, glow}, {30, sparkle}, {25, glow},
                                         {20, smoke},   {15, sparkle}, {10, sparkle}};
    for (const Placed& s : systems) {
        PS* ps = Make([&](PS& p) { Burst(p, 3, 5.0f); });
        ps->transform()->SetPosition({0, 0, s.z});
        ps->SetSharedMaterial(s.material);
    }
    Frames(2);
    const eng::FrameData& f = engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
    ASSERT_EQ(f.batches.size(), 4u) << "sparkle+glow run, smoke, then the near sparkles";
    // The far run in either order of its two materials, each material's systems in one draw.
    const std::set<const eng::Material*> run = {f.batches[0].material, f.batches[1].material};
    // A set is compared because the order of the two draws within the additive run is left free.
    EXPECT_EQ(run, (std::set<const eng::Material*>{sparkle.get(), glow.get()}));
    // Two systems of three particles at six indices per quad make 36.
    EXPECT_EQ(f.batches[0].indexCount, 2u * 3u * 6u);
    EXPECT_EQ(f.batches[1].indexCount, 2u * 3u * 6u);
    EXPECT_EQ(f.batches[2].material, smoke.get());
    // The near sparkles share their material with the far run but must stay behind the smoke in
    // draw order, because the smoke covers part of what lies beyond it.
    EXPECT_EQ(f.batches[3].material, sparkle.get());
    EXPECT_EQ(f.batches[3].indexCount, 2u * 3u * 6u) << "both near sparkle systems in one draw";
    uint32_t indices = 0;
    for (const eng::DrawBatch& b : f.batches)
        indices += b.indexCount;
    // The draws of 36, 36, 18 and 36 indices add up to 126, so merging neither lost nor repeated a
    // quad.
    EXPECT_EQ(indices, 7u * 3u * 6u) << "every particle drawn once";
    // Each merged draw covers its systems' quads exactly: every index names a vertex of this frame.
    for (const eng::DrawBatch& b : f.batches)
        for (uint32_t i = b.indexStart; i < b.indexStart + b.indexCount; ++i)
            ASSERT_LT(f.indices[i], f.vertices.size());
}

// An additive draw joins an earlier one of its material past an alpha-blended draw only where the two
// do not overlap on screen (there the order cannot show); over it, the order stays.
TEST_F(ParticleTest, AdditiveDrawsJoinPastBlendedOnesThatTheyDoNotOverlap) {
    auto sparkle = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"));
    auto smoke = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Alpha"));
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>();
    auto place = [&](const eng::Vector3& at, const std::shared_ptr<eng::Material>& m) {
        PS* ps = Make([&](PS& p) { Burst(p, 3, 5.0f); });
        ps->transform()->SetPosition(at);
        ps->SetSharedMaterial(m);
        return ps;
    };
    // Back to front: a sparkle, the smoke, a sparkle in front of it.
    place({0, 0, 30}, sparkle);
    // The smoke's system is kept because it is the only one that moves from case to case.
    PS* between = place({0, 0, 20}, smoke);
    place({0, 0, 10}, sparkle);
    struct Case {
        const char* what;
        eng::Vector3 smokeAt;
        size_t draws;
    };
    // Three draws mean that the smoke keeps the sparkles apart, two that they were joined. The
    // smoke is 30 units from the camera, so a shift of 9 moves it sideways by 0.3 of its distance,
    // while a shift of 0.5 is under 0.02 and leaves it over the near sparkle.
    const Case cases[] = {
        {"smoke over the sparkles", {0, 0, 20}, 3},
        {"smoke off to the side", {9, 0, 20}, 2},
        {"smoke above them", {0, 7, 20}, 2},
        {"smoke a little to the side, still under the near sparkle", {0.5f, 0, 20}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Systems simulate in local space unless told otherwise, so moving the object carries its
        // living particles along. The same particles serve all four cases, as only a few of their
        // 300 frames pass.
        between->transform()->SetPosition(c.smokeAt);
        Frames(1);
        const eng::FrameData& f = engine->GetSubsystem<eng::RenderSystem>()->lastFrame();
        ASSERT_EQ(f.batches.size(), c.draws);
        uint32_t sparkles = 0;
        for (const eng::DrawBatch& b : f.batches)
            if (b.material == sparkle.get()) sparkles += b.indexCount;
        EXPECT_EQ(sparkles, 2u * 3u * 6u) << "every sparkle drawn once";
        EXPECT_EQ(f.batches.back().material, c.draws == 2 ? smoke.get() : sparkle.get())
            << "the near sparkle is the one moved, to before the smoke";
    }
}

}  // namespace

namespace {

// The quads of the last frame, four corners each.
const eng::DynamicVertices& DrawnCorners(eng::Engine& engine) {
    // Fetch this after the frame to be checked, and check the size before indexing, since a
    // particle drawn as an outline has eight corners instead of four.
    return engine.GetSubsystem<eng::RenderSystem>()->lastFrame().vertices;
}

// The camera stands 20 units before the origin and is not turned, so it looks along +Z. The
// transform is returned for tests that build expected corners from its right and up axes.
eng::Transform* AddCamera() {
    auto* cam = eng::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -20});
    cam->AddComponent<eng::Camera>();
    return cam->transform();
}

// One particle seen from a camera: its quad sits on the particle, faces the camera with the particle's
// turn, and has the particle's size (start size x world scale x size over its age), whatever the
// system's space and the parent's turn and scale.
TEST_F(ParticleTest, QuadsSitOnTheParticleWithItsSizeAndTurn) {
    struct Case {
        const char* what;
        PS::SimulationSpace space;
        float startRotation;  // degrees
        float spin;           // degrees per second over the lifetime; 0: the module is off
        bool sizeOverAge;     // shrinks to half over the lifetime
        eng::Vector3 parentEuler;
        float parentScale;
    };
    const Case cases[] = {
        {"local, upright", PS::SimulationSpace::Local, 0, 0, false, {0, 0, 0}, 1},
        {"local under a turned, scaled parent", PS::SimulationSpace::Local, 0, 0, true, {30, 50, 10}, 2},
        {"local, turned", PS::SimulationSpace::Local, 30, 0, true, {0, 40, 0}, 1.5f},
        {"world, turned a quarter", PS::SimulationSpace::World, 90, 0, false, {0, 0, 20}, 1},
        {"world under a turned, scaled parent", PS::SimulationSpace::World, 0, 0, true, {10, 70, 0}, 0.5f},
        {"spinning over the lifetime", PS::SimulationSpace::Local, 10, 90, false, {0, 0, 0}, 1},
    };
    eng::Transform* cam = AddCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = eng::GameObject::Create("Parent");
        parent->transform()->SetPosition({1, -2, 3});
        parent->transform()->SetRotation(eng::Quat::Euler(c.parentEuler));
        parent->transform()->SetLocalScale(eng::Vector3(c.parentScale));
        const float lifetime = 4.0f, startSize = 0.8f;
        PS* ps = Make(
            [&](PS& p) {
                Burst(p, 1, lifetime);
                p.main().simulationSpace = c.space;
                p.main().startSpeed = 1.5f;
                p.main().startSize = startSize;
                p.main().startRotation = c.startRotation;
                p.shape().enabled = false;  // from the origin along +Z
                p.rotationOverLifetime().enabled = c.spin != 0;
                p.rotationOverLifetime().angularVelocity = c.spin;
                p.sizeOverLifetime().enabled = c.sizeOverAge;
                p.sizeOverLifetime().size = eng::AnimationCurve::Linear(0, 1, 1, 0.5f);
            },
            parent->transform());
        // Sixty frames make the particle one second old, a quarter of its 4-second life, so each
        // over-lifetime module has had a measurable effect.
        const int frames = 60;
        Frames(frames);
        ASSERT_EQ(ps->particleCount(), 1);
        const auto& v = DrawnCorners(*engine);
        ASSERT_EQ(v.size(), 4u);

        const float age = static_cast<float>(frames) / 60.0f, t = age / lifetime;
        // Local: the particle travelled in the system's axes. World: it left along the world direction
        // of +Z, at the speed scaled with the object.
        const eng::Vector3 at = c.space == PS::SimulationSpace::Local
                                    ? ps->transform()->TransformPoint({0, 0, 1.5f * age})
                                    : ps->transform()->position() +
                                          ps->transform()->TransformDirection({0, 0, 1}) * 1.5f * age *
                                              c.parentScale;
        // At a quarter of its life the linear curve from 1 to 0.5 gives 0.875, so the case with a
        // parent scale of 2 expects 0.8 x 2 x 0.875 = 1.4.
        const float size = startSize * c.parentScale * (c.sizeOverAge ? 1.0f - 0.5f * t : 1.0f);
        // The spin adds to the start rotation: 10 degrees plus 90 per second for one second gives
        // 100.
        const float turn = (c.startRotation + c.spin * age) * eng::Mathf::Deg2Rad;
        // The quad's axes come from the camera alone; the parent's turn moves the particle but
        // must not tilt its quad.
        const eng::Vector3 right = cam->right(), up = cam->up();
        // Both half-axes turn together in the camera's plane. At 90 degrees r points along the
        // camera's up and u along its left.
        const eng::Vector3 r = (right * std::cos(turn) + up * std::sin(turn)) * (size * 0.5f);
        const eng::Vector3 u = (up * std::cos(turn) - right * std::sin(turn)) * (size * 0.5f);
        // Without a turn the order is lower left, upper left, upper right, lower right. Tests that
        // measure a size between corners 1 and 2, or a centre between 0 and 2, depend on it.
        const eng::Vector3 want[4] = {at - r - u, at - r + u, at + r + u, at + r - u};
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(v[static_cast<size_t>(k)].position[axis], want[k][axis], 2e-3f)
                    << "corner " << k << " axis " << axis;
        // Destroying the parent takes the system with it, and the extra frame lets that take
        // effect before the next case expects exactly four vertices.
        eng::Object::Destroy(parent);
        Frames(1);
    }
}

// A particle's colour is its start colour x the material's tint x the colour over its age, rounded to
// bytes as every colour is: nearest byte, halves to even, clamped at 0 and 1.
TEST_F(ParticleTest, ColoursAreStartTimesTintTimesFadeInBytes) {
    struct Case {
        const char* what;
        eng::Color start, tint;
        bool fade;
    };
    // In the second case 0.5 x 255 = 127.5 goes to the even 128. In the third, green is 1.7 x 2 =
    // 3.4 and clamps to 255, red is 0.35 x 255 = 89.25 and becomes 89, and the negative blue
    // becomes 0.
    const Case cases[] = {
        {"plain", {0.2f, 0.4f, 0.6f, 1.0f}, {1, 1, 1, 1}, false},
        {"halves round to even", {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, false},
        {"tinted, over one and below zero", {0.7f, 1.7f, -0.3f, 0.9f}, {0.5f, 2.0f, 1.0f, 0.25f}, false},
        {"each channel its own", {0.1f, 0.0f, 1.0f, 0.3f}, {1, 1, 1, 1}, true},
        {"tinted and fading", {0.9f, 0.8f, 0.35f, 1.0f}, {0.6f, 1.0f, 0.8f, 0.7f}, true},
    };
    // Both the colour and the alpha change over the life, so a channel mixed up with another or
    // left out gives a different byte.
    const eng::Gradient fade({{eng::Color(1, 0.9f, 0.3f, 1), 0.0f}, {eng::Color(0.4f, 0.1f, 0.8f, 1), 1.0f}},
                             {{1.0f, 0.0f}, {0.0f, 1.0f}});
    AddCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto material = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Alpha"));
        material->SetColor(c.tint);
        const float lifetime = 2.0f;
        PS* ps = Make([&](PS& p) {
            Burst(p, 3, lifetime);
            p.main().startColor = c.start;
            p.colorOverLifetime().enabled = c.fade;
            p.colorOverLifetime().color = fade;
        });
        ps->SetSharedMaterial(material);
        // After 45 frames the particles are 0.75 seconds old, or 0.375 of their life, well between
        // the gradient's two keys.
        const int frames = 45;
        Frames(frames);
        eng::ParticleCurveTable table;
        // The expected fade is read from a table built from the same gradient, so whatever the
        // table's sampling does to a colour is in the expected bytes too. The size curve is
        // switched off.
        table.Update(false, eng::AnimationCurve(), c.fade, fade);
        float age = 0.0f;  // summed frame by frame, as the system ages its particles
        // The sum of 45 rounded steps can differ from 45/60 in its last bits, which could be
        // enough to tip a channel to the next byte.
        for (int f = 0; f < frames; ++f)
            age += 1.0f / 60.0f;
        const float t = age / lifetime;
        // The factors are multiplied as floats and rounded once at the end; rounding each factor
        // by itself could put a channel one off.
        const eng::Color32 want(c.start * c.tint * table.ColorAt(t));
        const auto& v = DrawnCorners(*engine);
        ASSERT_EQ(v.size(), 12u);
        for (const eng::DynamicVertex& corner : v) {
            EXPECT_EQ(corner.color.r, want.r);
            EXPECT_EQ(corner.color.g, want.g);
            EXPECT_EQ(corner.color.b, want.b);
            EXPECT_EQ(corner.color.a, want.a);
        }
        eng::Object::Destroy(ps->gameObject());
        Frames(1);
    }
}

// The culling bounds hold every particle's quad, also for a local system under a turned, scaled and
// moving parent (a particle outside its bounds would vanish at the screen's edge).
TEST_F(ParticleTest, BoundsHoldEveryQuadOfALocalSystemUnderATurnedParent) {
    auto* parent = eng::GameObject::Create("Parent");
    parent->transform()->SetRotation(eng::Quat::Euler({35, 60, 20}));
    // The scale differs on each axis and comes with a turn, so bounds made by simply adding a
    // scaled radius to the position would not do here.
    parent->transform()->SetLocalScale({1.5f, 0.5f, 2.0f});
    PS* ps = Make(
        [](PS& p) {
            // Mixed lifetimes make particles die and be replaced throughout the run, so the bounds
            // have to follow a changing set.
            p.main().startLifetime = PS::MinMaxCurve(0.5f, 2.0f);
            p.main().startSpeed = PS::MinMaxCurve(0.5f, 3.0f);
            p.main().startSize = PS::MinMaxCurve(0.2f, 0.9f);
            p.main().gravityModifier = 0.3f;
            p.emission().rateOverTime = 80.0f;
            p.shape().shapeType = PS::ShapeType::Sphere;
            p.shape().radius = 1.0f;
        },
        parent->transform());
    AddCamera();
    // Twelve rounds of five frames cover one second, and the parent jumps by 0.3 before each, so
    // bounds left from an earlier position would be caught.
    for (int step = 0; step < 12; ++step) {
        parent->transform()->SetPosition({0.3f * static_cast<float>(step), 0, 0});
        Frames(5);
        ASSERT_GT(ps->particleCount(), 0);
        const eng::Bounds b = ps->bounds();
        const auto& v = DrawnCorners(*engine);
        const size_t particles = static_cast<size_t>(ps->particleCount());
        ASSERT_TRUE(v.size() == particles * 4 || v.size() == particles * 8) << "a quad or an outline per particle";
        // The margin only absorbs float rounding; every corner must lie within the box on all
        // three axes.
        const eng::Vector3 slack(1e-3f);
        for (const eng::DynamicVertex& corner : v) {
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(corner.position, b.min() - slack)) &&
                        glm::all(glm::lessThanEqual(corner.position, b.max() + slack)))
                << "step " << step;
        }
    }
}

// A particle large on screen is drawn as its texture's outline: eight corners on the plane of its quad,
// each where the quad holds that point of the texture. Small particles, and textures whose outline is
// the whole square, stay quads.
TEST_F(ParticleTest, LargeParticlesDrawTheOutlineOfTheirTextureSmallOnesTheirQuad) {
    struct Case {
        const char* what;
        float distance;  // from the camera
        float size;
        bool opaqueTexture;  // a texture visible to its corners
        size_t corners;
    };
    // Size against distance decides the form: 2 at a distance of 4 is a ratio of 0.5, while 0.3 at
    // 60 is 0.005. The last case keeps the large ratio and changes only the texture.
    const Case cases[] = {
        {"large, round spot", 4.0f, 2.0f, false, 8},
        {"far away", 60.0f, 0.3f, false, 4},
        {"large, visible to its corners", 4.0f, 2.0f, true, 4},
    };
    eng::Transform* cam = AddCamera();
    // A solid texture is visible right up to its corners, so no outline smaller than the square
    // could hold it.
    const std::shared_ptr<eng::Texture2D> opaque = eng::Texture2D::CreateSolid(eng::Color32(255, 255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PS* ps = Make([&](PS& p) {
            Burst(p, 1, 5.0f);
            p.main().startSize = c.size;
            p.main().startRotation = 25.0f;
            p.shape().enabled = false;
        });
        ps->transform()->SetPosition(cam->position() + eng::Vector3(0.3f, -0.2f, c.distance));
        // Without a material of its own the system draws with the render system's soft disc, whose
        // outline is the one compared below.
        if (c.opaqueTexture) {
            auto material = std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"));
            material->SetTexture("_BaseMap", opaque);
            ps->SetSharedMaterial(material);
        }
        Frames(2);
        const auto& v = DrawnCorners(*engine);
        ASSERT_EQ(v.size(), c.corners);
        if (c.corners == 8) {
            const eng::ParticleOutline& outline =
                eng::ParticleOutline::Of(engine->GetSubsystem<eng::RenderSystem>()->softDiscTexture().get());
            const eng::Vector3 at = ps->transform()->position();
            const float turn = 25.0f * eng::Mathf::Deg2Rad;
            const eng::Vector3 r = (cam->right() * std::cos(turn) + cam->up() * std::sin(turn)) * (c.size * 0.5f);
            const eng::Vector3 u = (cam->up() * std::cos(turn) - cam->right() * std::sin(turn)) * (c.size * 0.5f);
            for (size_t k = 0; k < 8; ++k) {
                EXPECT_EQ(v[k].uv, outline.corners()[k]) << "corner " << k;
                // Texture coordinates from 0 to 1 are mapped to -1 to 1 along the half-axes: 0.5
                // falls on the particle's centre and 1 on the quad's edge. The cut corners thus
                // show the same texture points as the full quad would.
                const eng::Vector3 want = at + r * (v[k].uv.x * 2 - 1) + u * (v[k].uv.y * 2 - 1);
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(v[k].position[axis], want[axis], 1e-4f) << "corner " << k << " axis " << axis;
            }
        }
        // The system is removed, and a frame run, so that its vertices are not counted in the next
        // case.
        eng::Object::Destroy(ps->gameObject());
        Frames(1);
    }
}

}  // namespace
