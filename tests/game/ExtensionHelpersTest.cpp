// The scene-object helper families: searches by name and path over every depth, children with and
// without inactive ones, removal of children, layers by name, component copies, transform setters,
// rectangle extents, scrolling an item into view, mixer volumes, delayed calls and typed loads.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/util/AnimationGraphExtension.h"
#include "src/util/BehaviourExtension.h"
#include "src/util/ComponentExtension.h"
#include "src/util/HitVolumeExtension.h"
#include "src/util/MixerExtension.h"
#include "src/util/PhysicsBodyExtensions.h"
#include "src/util/SceneObjectExtension.h"
#include "src/util/SceneObjectExtensions.h"
#include "src/util/ScrollViewExtension.h"
#include "src/util/SliderExtension.h"
#include "src/util/SoundSourceExtensions.h"
#include "src/util/TextStyleExtensions.h"
#include "src/util/TextureExtension.h"
#include "src/util/TransformExtension.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

// Components for these tests only.
class ExtCopyBase : public eng::Component {
    MR_TYPE(ExtCopyBase, eng::Component)
    int m_BaseValue = 0;
};
// Offers one field for each way GetCopyOf can treat it: own reflected fields, which are copied, an
// inherited one and an unregistered one, which are not.
class ExtCopyThing : public ExtCopyBase {
    MR_TYPE(ExtCopyThing, ExtCopyBase)
    float m_Speed = 1.0f;
    std::string m_Label;
    eng::Ref<eng::GameObject> m_Target;
    // Left out of the MR_DEFINE_TYPE list below, so a copy made through reflection cannot see it.
    int m_NotReflected = 0;
};
// Has an m_Speed like ExtCopyThing but no relation to it, so a copy that matched fields by name
// alone would be caught.
class ExtCopyOther : public eng::Component {
    MR_TYPE(ExtCopyOther, eng::Component)
    float m_Speed = 1.0f;
};
// Counts delayed calls.
class ExtCallee : public eng::Component {
    MR_TYPE(ExtCallee, eng::Component)
    void Hit() { ++hits; }
    int hits = 0;
};
// Each type lists only the fields it declares itself. GetCopyOf works from these lists, so moving
// m_BaseValue into the list of the derived type would break the copy test's expectation.
MR_DEFINE_TYPE(ExtCopyBase, m_BaseValue)
MR_DEFINE_TYPE(ExtCopyThing, m_Speed, m_Label, m_Target)
MR_DEFINE_TYPE(ExtCopyOther, m_Speed)
MR_DEFINE_TYPE(ExtCallee)

namespace {

using eng::GameObject;
using eng::Vector2;
using eng::Vector3;

// Turns a result into names in the same order, so a failed comparison prints readable text. A null
// entry becomes a marker and does not crash the test.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (const GameObject* go : objects)
        out.push_back(go ? go->name() : "<null>");
    return out;
}

class ExtensionHelpersTest : public test::EngineTest {
protected:
    // Without a parent the object is created at the top level of the scene.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }

    // root
    //   A
    //     B
    //       Target      (depth 3)
    //   Hidden          (inactive)
    //     Secret
    //   C
    void BuildTree() {
        // Siblings are made in the order A, Hidden, C, and the depth-first lists expected below
        // follow from it: A, B, Target, Hidden, Secret, C. Reordering these calls breaks those
        // tests.
        root = Make("root");
        a = Make("A", root);
        b = Make("B", a);
        target = Make("Target", b);
        hidden = Make("Hidden", root);
        secret = Make("Secret", hidden);
        c = Make("C", root);
        // Only Hidden's own flag is cleared. Secret keeps its own flag and is inactive through its
        // parent, so a search that looked at own flags alone could still find it.
        hidden->SetActive(false);
    }

    // These stay null until BuildTree runs or a test assigns them itself.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* target = nullptr;
    GameObject* hidden = nullptr;
    GameObject* secret = nullptr;
    GameObject* c = nullptr;
};

// ---- Searches by name ----

TEST_F(ExtensionHelpersTest, PathSearchSkipsAnEarlierNamesakeWithoutTheNextPart) {
    root = Make("root");
    // Comes before the other Slot in search order. A search that settled on the first Slot and
    // then looked for Icon would fail here; it has to go on to the next namesake.
    GameObject* first = Make("Slot", root);  // no child "Icon"
    Make("Label", first);
    GameObject* holder = Make("Holder", root);
    GameObject* second = Make("Slot", holder);
    GameObject* icon = Make("Icon", second);

    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Slot/Icon"), icon);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Slot"), first) << "one part: the first namesake";
    EXPECT_EQ(ComponentExtension::FindDeep(root->transform(), "Slot/Icon"), icon);
    EXPECT_EQ(ComponentExtension::FindSceneObjectDeep(root->transform(), "Slot/Icon"), icon);
    // Both Slot objects are tried and neither has this child, so the search ends with null.
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Slot/Missing"), nullptr);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Holder/Slot/Icon"), icon) << "three parts";
}

TEST_F(ExtensionHelpersTest, SearchesReachEveryDepthAndHonourTheInactiveFlag) {
    BuildTree();
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Target"), target);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "root"), root) << "the object itself is a candidate";
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Secret"), nullptr);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Secret", true), secret);
    // The inactive flag applies to each part of a path: Hidden is itself inactive, so without the
    // flag the path fails at its first part.
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Hidden/Secret"), nullptr);
    EXPECT_EQ(SceneObjectExtensions::FindDeep(root, "Hidden/Secret", true), secret);
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(root, "Target"), target);
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(root, "Secret"), nullptr);
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(root, "Secret", true), secret);
    // The slash is taken as part of one name here, unlike in FindDeep, and no object is called
    // that.
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(root, "A/B"), nullptr) << "no path splitting";
}

TEST_F(ExtensionHelpersTest, NamesCompareExactlyAndCaseSensitively) {
    BuildTree();
    // Two wrong cases, a trailing space, a mere beginning and the empty name. Inactive objects are
    // included in the searches, so a miss cannot be due to activity.
    for (const char* miss : {"target", "TARGET", "Target ", "Targe", ""}) {
        SCOPED_TRACE(miss);
        EXPECT_EQ(SceneObjectExtensions::FindDeep(root, miss, true), nullptr);
        EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(root, miss, true), nullptr);
        EXPECT_TRUE(SceneObjectExtensions::FindDeepList(root, miss, true).empty());
        // The path lookup skips empty segments ("A/B/" is "A/B"), so the empty name is no miss there.
        if (*miss) {
            EXPECT_EQ(ComponentExtension::FindSceneObject(root->transform(), std::string("A/B/") + miss),
                      nullptr);
        }
    }
}

TEST_F(ExtensionHelpersTest, FindDeepListCollectsEveryNamesakeInDepthFirstOrder) {
    // The root carries the searched name as well, to show that the starting object is part of the
    // list and comes first.
    root = Make("Dup");
    GameObject* x = Make("X", root);
    GameObject* dup1 = Make("Dup", x);
    GameObject* off = Make("Off", root);
    GameObject* dup2 = Make("Dup", off);
    off->SetActive(false);
    // dup2 is left out although its own flag is set, because its parent Off is inactive.
    EXPECT_EQ(SceneObjectExtensions::FindDeepList(root, "Dup"), (std::vector<GameObject*>{root, dup1}));
    EXPECT_EQ(SceneObjectExtensions::FindDeepList(root, "Dup", true),
              (std::vector<GameObject*>{root, dup1, dup2}));
}

TEST_F(ExtensionHelpersTest, RelativeLookupsReturnNullForAMissingPath) {
    BuildTree();
    const eng::Transform* t = root->transform();
    EXPECT_EQ(ComponentExtension::Find(t, "A/B/Target"), target->transform());
    // The relative lookups take no inactive flag and go through Hidden regardless, while the deep
    // searches skip it unless told otherwise.
    EXPECT_EQ(ComponentExtension::FindSceneObject(t, "Hidden/Secret"), secret) << "inactive children count";
    EXPECT_EQ(ComponentExtension::Find(t, "Target"), nullptr) << "a path starts at the direct children";
    EXPECT_EQ(ComponentExtension::FindComponent<eng::Transform>(t, "A/Nope"), nullptr);
    EXPECT_EQ(ComponentExtension::FindComponent<eng::Transform>(t, "A/B"), b->transform());
    // The path is valid but the object has no such component; the result is null, the same as for
    // a missing path.
    EXPECT_EQ(ComponentExtension::FindComponent<eng::Rigidbody>(t, "A/B"), nullptr);
    EXPECT_EQ(SceneObjectExtension::FindSceneObject(nullptr, "A"), nullptr);
}

// ---- Children ----

TEST_F(ExtensionHelpersTest, DescendantsAtEveryDepthWithAndWithoutInactiveOnes) {
    BuildTree();
    using testing::ElementsAre;
    // Hidden is skipped with its whole subtree, so Secret is missing too even though its own flag
    // is set.
    EXPECT_THAT(Names(ComponentExtension::GetChildrens(root->transform())),
                ElementsAre("A", "B", "Target", "C"));
    EXPECT_THAT(Names(ComponentExtension::GetChildrens(root->transform(), true)),
                ElementsAre("A", "B", "Target", "Hidden", "Secret", "C"));
    EXPECT_THAT(Names(SceneObjectExtension::GetChildren(root, true)),
                ElementsAre("A", "B", "Target", "Hidden", "Secret", "C"));
    EXPECT_THAT(Names(SceneObjectExtensions::GetChildrens(a)), ElementsAre("B", "Target"));
    EXPECT_TRUE(SceneObjectExtension::GetChildren(target).empty()) << "never the object itself";
    // Direct children only, and Hidden is among them without any flag. Code that switches between
    // these two calls has to expect that difference.
    EXPECT_THAT(Names(ComponentExtension::GetChildrenWithoutGrandchildren(root->transform())),
                ElementsAre("A", "Hidden", "C"));
}

TEST_F(ExtensionHelpersTest, ComponentsInChildrenLeaveTheObjectItselfOut) {
    BuildTree();
    // The component on the root is the bait: a search that included the starting object would
    // return it first in both lists.
    root->AddComponent<ExtCallee>();
    auto* onB = b->AddComponent<ExtCallee>();
    auto* onSecret = secret->AddComponent<ExtCallee>();
    EXPECT_THAT(ComponentExtension::GetComponentsInChildrenWithoutSelf<ExtCallee>(root->transform()),
                testing::ElementsAre(onB));
    EXPECT_THAT(SceneObjectExtension::GetComponentsInChildrenWithoutSelf<ExtCallee>(root, true),
                testing::ElementsAre(onB, onSecret));
}

TEST_F(ExtensionHelpersTest, RemoveChildrenLeavesAnInactiveChildWithItsSubtree) {
    BuildTree();
    ComponentExtension::RemoveChildren(root->transform());
    EXPECT_EQ(root->transform()->childCount(), 1) << "active children are detached at once";
    EXPECT_EQ(root->transform()->GetChild(0), hidden->transform());
    // The detached objects still exist at this point, which is why a can still be read; they go
    // away during the next frame.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    // Refs are taken while the objects are alive because they turn false once their object is
    // destroyed, whereas the raw pointers must not be touched after that.
    eng::Ref<GameObject> refA(a), refTarget(target), refHidden(hidden), refSecret(secret);
    Frames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refTarget);
    EXPECT_TRUE(refHidden);
    EXPECT_TRUE(refSecret);
    EXPECT_EQ(secret->transform()->parent(), hidden->transform());
}

TEST_F(ExtensionHelpersTest, ChildIndexAndHierarchyQueries) {
    BuildTree();
    // The index counts inactive children too: A is 0, Hidden is 1 and C is 2.
    EXPECT_EQ(ComponentExtension::GetChild(root->transform(), 2), c);
    EXPECT_EQ(ComponentExtension::GetChild(root->transform(), 3), nullptr) << "refused, not clamped";
    EXPECT_EQ(ComponentExtension::GetChild(root->transform(), -1), nullptr);
    EXPECT_TRUE(ComponentExtension::HasChild(a->transform()));
    EXPECT_FALSE(SceneObjectExtension::HasChild(target));
    EXPECT_EQ(ComponentExtension::GetParent(target->transform()), b);
    EXPECT_EQ(SceneObjectExtension::GetParent(root), nullptr);
    EXPECT_FALSE(SceneObjectExtension::HasParent(root));
    EXPECT_EQ(ComponentExtension::GetRoot(target->transform()), root);
    EXPECT_EQ(SceneObjectExtension::GetRoot(root), root);
    EXPECT_EQ(SceneObjectExtension::FullName(target), "root/A/B/Target");
}

TEST_F(ExtensionHelpersTest, SetParentKeepsTheWorldPlacement) {
    GameObject* parent = Make("P");
    // With the parent at x = 10 and scaled by 2, the child's local position has to become (-4.5,
    // 1, 1.5) to stay at world (1, 2, 3). Keeping the local values would move it to (12, 4, 6).
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetLocalScale(Vector3(2.0f));
    GameObject* child = Make("Child");
    child->transform()->SetPosition(Vector3(1, 2, 3));
    ComponentExtension::SetParent(child->transform(), parent->transform());
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // A null parent detaches the child to the top level, again without moving it.
    SceneObjectExtension::SetParent(child, nullptr);
    EXPECT_EQ(child->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
}

// ---- Names and active flags ----

TEST_F(ExtensionHelpersTest, TrimCloneSuffixRemovesOnlyTheEnding) {
    struct Case {
        const char* name;
        const char* trimmed;
    };
    // One exact suffix is cut, once: a doubled ending loses only its last copy, other letter case
    // does not match, a space before the suffix stays, and a name that is nothing but the suffix
    // ends up empty.
    for (const Case& k : {Case{"Panel(Clone)", "Panel"}, Case{"Panel", "Panel"}, Case{"(Clone)", ""},
                          Case{"A(Clone)(Clone)", "A(Clone)"}, Case{"(Clone)Panel", "(Clone)Panel"},
                          Case{"Panel(clone)", "Panel(clone)"}, Case{"Panel (Clone)", "Panel "}}) {
        GameObject* go = Make(k.name);
        SceneObjectExtension::TrimCloneSuffix(go);
        EXPECT_EQ(go->name(), k.trimmed) << k.name;
    }
    GameObject* original = Make("Fireball");
    // Checks the hand-written cases against the name Instantiate really gives a copy; if the
    // engine changed its suffix, this part would fail.
    GameObject* copy = eng::Instantiate(original);
    SceneObjectExtension::TrimCloneSuffix(copy);
    EXPECT_EQ(copy->name(), "Fireball") << "the engine's own suffix";
}

TEST_F(ExtensionHelpersTest, ActiveFlagsReadTheObjectsOwnFlag) {
    BuildTree();
    ComponentExtension::SetSceneObjectActive(a->transform(), false);
    EXPECT_FALSE(a->activeSelf());
    // B reads as active although its parent was just switched off. Code that needs to know whether
    // an object really runs must ask activeInHierarchy.
    EXPECT_TRUE(ComponentExtension::IsSceneObjectActive(b->transform())) << "own flag, not hierarchy";
    EXPECT_FALSE(b->activeInHierarchy());
    TransformExtension::SetSceneObjectActive(a->transform(), true);
    EXPECT_TRUE(TransformExtension::IsSceneObjectActive(a->transform()));
    EXPECT_TRUE(SceneObjectExtension::IsActive(a));
    EXPECT_FALSE(ComponentExtension::IsSceneObjectActive(nullptr));

    // The probe shows that the activation reaches the components, not only the object's flag.
    auto* probe = hidden->AddComponent<ExtCallee>();
    SceneObjectExtensions::SetActiveIfNot(hidden, true);
    EXPECT_TRUE(probe->isActiveAndEnabled());
    // A second call with the flag already set must leave it alone and not toggle it.
    SceneObjectExtensions::SetActiveIfNot(hidden, true);
    EXPECT_TRUE(hidden->activeSelf());
}

// ---- Components ----

TEST_F(ExtensionHelpersTest, ComponentsByTypeNameAndRunTimeType) {
    GameObject* go = Make("Host");
    go->AddComponent<ExtCopyThing>();
    EXPECT_TRUE(SceneObjectExtension::HasComponent(go, "ExtCopyThing"));
    // The lookup by name walks up the base types, so naming a base class finds a derived
    // component; the case of the letters still has to match.
    EXPECT_TRUE(SceneObjectExtension::HasComponent(go, "ExtCopyBase")) << "a derived component counts";
    EXPECT_FALSE(SceneObjectExtension::HasComponent(go, "extcopything"));
    EXPECT_FALSE(SceneObjectExtension::HasComponent(go, "NoSuchType"));
    EXPECT_FALSE(SceneObjectExtension::HasComponent(go, ExtCopyOther::StaticType()));
    EXPECT_TRUE(ComponentExtension::HasComponent<ExtCopyBase>(go->transform()));

    // The component is missing, so it is added. The next two calls must give back this same
    // instance, both through the template and through the run-time type, and not add another.
    auto* other = ComponentExtension::SafeGetComponent<ExtCopyOther>(go->transform());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ComponentExtension::SafeGetComponent<ExtCopyOther>(go->transform()), other) << "added once";
    EXPECT_EQ(SceneObjectExtension::SafeGetComponent(go, ExtCopyOther::StaticType()), other);
    eng::Component* added = SceneObjectExtension::SafeGetComponent(go, ExtCallee::StaticType());
    // The run-time form returns a plain Component pointer, so the cast is what shows that the
    // right type was created.
    EXPECT_NE(dynamic_cast<ExtCallee*>(added), nullptr);
}

TEST_F(ExtensionHelpersTest, RemovingComponentsDeferredImmediateAndAll) {
    GameObject* go = Make("Host");
    // Two components of one type on the object, to show that RemoveComponent takes only the first
    // of them. The Refs report when each one is really gone.
    eng::Ref<ExtCallee> first(go->AddComponent<ExtCallee>());
    eng::Ref<ExtCallee> second(go->AddComponent<ExtCallee>());
    eng::Ref<ExtCopyOther> other(go->AddComponent<ExtCopyOther>());

    ComponentExtension::RemoveComponent<ExtCallee>(go->transform());
    EXPECT_TRUE(first) << "deferred to the end of the frame";
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);

    SceneObjectExtension::RemoveComponentImmediate<ExtCopyOther>(go);
    EXPECT_FALSE(other);

    // Brings the object back to two of these, the surviving second and this one, so
    // RemoveComponents has to remove more than the first it finds.
    go->AddComponent<ExtCallee>();
    ComponentExtension::RemoveComponents<ExtCallee>(go->transform());
    Frames(1);
    EXPECT_FALSE(SceneObjectExtension::HasComponent<ExtCallee>(go));
}

// Source and destination sit on the same object, which is allowed. The values set below all differ
// from the defaults, so a field that was not copied shows up.
TEST_F(ExtensionHelpersTest, CopyOfTakesTheFieldsDeclaredByTheTypeItself) {
    GameObject* go = Make("Host");
    GameObject* pointee = Make("Pointee");
    auto* source = go->AddComponent<ExtCopyThing>();
    source->m_BaseValue = 7;
    source->m_Speed = 4.5f;
    source->m_Label = "fast";
    source->m_Target = pointee;
    source->m_NotReflected = 9;
    auto* dest = go->AddComponent<ExtCopyThing>();

    // On success the destination itself is returned, so a call can be used inside an expression.
    EXPECT_EQ(ComponentExtension::GetCopyOf<ExtCopyThing>(dest, source), dest);
    EXPECT_FLOAT_EQ(dest->m_Speed, 4.5f);
    EXPECT_EQ(dest->m_Label, "fast");
    EXPECT_EQ(dest->m_Target.get(), pointee) << "references are shared";
    EXPECT_EQ(dest->m_BaseValue, 0) << "fields of the base class are not copied";
    EXPECT_EQ(dest->m_NotReflected, 0);

    auto* stranger = go->AddComponent<ExtCopyOther>();
    stranger->m_Speed = 8.0f;
    auto* plain = go->AddComponent<ExtCopyOther>();
    // The types differ, so nothing is written: dest keeps 4.5 although the stranger has a field of
    // the same name holding 8.
    EXPECT_EQ(ComponentExtension::GetCopyOf<ExtCopyThing>(dest, stranger), nullptr) << "different types";
    EXPECT_FLOAT_EQ(dest->m_Speed, 4.5f);
    // Here both arguments have the same type, so the copy runs; only the result is null, because
    // plain is not an ExtCopyThing. A null result therefore does not prove that nothing was
    // changed.
    EXPECT_EQ(ComponentExtension::GetCopyOf<ExtCopyThing>(plain, stranger), nullptr) << "not a T";
    EXPECT_FLOAT_EQ(plain->m_Speed, 8.0f) << "the copy itself is made";
    EXPECT_EQ(ComponentExtension::GetCopyOf(dest, nullptr), nullptr);

    GameObject* target = Make("Target");
    // Adds a new component to the other object and fills it from the source in one call.
    ExtCopyThing* added = ComponentExtension::AddComponent<ExtCopyThing>(target, source);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->gameObject(), target);
    EXPECT_EQ(added->m_Label, "fast");
}

TEST_F(ExtensionHelpersTest, MeshNormalAverageSharesTheMeanAtEachExactPosition) {
    eng::Mesh mesh;
    // The first two positions differ only in the sign of zero and the last two by 0.0001.
    // Positions are matched by equality, not by distance and not by their bits.
    mesh.vertices = {Vector3(0, 0, 0), Vector3(-0.0f, 0, 0), Vector3(1, 0, 0), Vector3(1.0001f, 0, 0)};
    mesh.normals = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)};
    mesh.indices = {0, 2, 3};
    // Taken before the call, because the change is announced through the version number and not
    // through a return value.
    uint64_t version = mesh.version();
    ComponentExtension::MeshNormalAverage(&mesh);
    // The normals (1, 0, 0) and (0, 1, 0) add up to (1, 1, 0), halved to (0.5, 0.5, 0). Its length
    // is about 0.71, so code that needs unit normals has to normalise them itself.
    EXPECT_EQ(mesh.normals[0], Vector3(0.5f, 0.5f, 0.0f)) << "summed and divided, not re-normalised";
    EXPECT_EQ(mesh.normals[1], Vector3(0.5f, 0.5f, 0.0f)) << "0 and -0 are the same position";
    EXPECT_EQ(mesh.normals[2], Vector3(0, 0, 1)) << "a near position is another position";
    EXPECT_EQ(mesh.normals[3], Vector3(0, 1, 0));
    EXPECT_GT(mesh.version(), version) << "the renderer uploads the new normals";
}

// ---- Layers ----

class ExtensionLayerTest : public ExtensionHelpersTest {
protected:
    void SetUp() override {
        ExtensionHelpersTest::SetUp();
        // Layer 9 is given a name for these tests only; a refused name stops the test before it
        // checks anything.
        ASSERT_TRUE(eng::LayerMask::SetLayerName(9, "Monster"));
    }
    void TearDown() override {
        // The names are kept statically, outside the fixture, so without this reset the name could
        // still be there for tests that run later.
        eng::LayerMask::SetLayerName(9, "");
        ExtensionHelpersTest::TearDown();
    }
};

TEST_F(ExtensionLayerTest, LayersByNameAndDownTheWholeTree) {
    BuildTree();
    // Changes this one object: its child B stays on layer 0. Reaching the children takes the
    // recursive call further down.
    ComponentExtension::SetLayer(a->transform(), "Monster");
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(b->layer(), 0);
    EXPECT_TRUE(ComponentExtension::CompLayer(a->transform(), 9));
    EXPECT_EQ(ComponentExtension::GetLayer(a->transform()), 9);

    SceneObjectExtension::SetLayerRecursively(root, "UI");
    for (GameObject* go : {root, a, b, target, hidden, secret, c})
        EXPECT_EQ(go->layer(), 5) << go->name() << ": every depth, inactive ones included";

    // Opened after the calls that succeed, so the three errors counted are those of the wrong
    // case, the unknown name and layer 32, one past the highest layer 31.
    eng::Log::Capture cap;
    ComponentExtension::SetLayer(a->transform(), "monster");
    SceneObjectExtension::SetLayerRecursively(root, "Nope");
    // The range is checked before the tree is walked, so a bad number leaves every object on the
    // layer it had.
    SceneObjectExtension::SetLayerRecursively(root, 32);
    EXPECT_EQ(a->layer(), 5) << "an unknown name changes nothing";
    EXPECT_EQ(target->layer(), 5);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 3) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "monster"));
}

TEST_F(ExtensionLayerTest, LayerNamesAreExactAndBuiltInsStay) {
    EXPECT_EQ(eng::LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(eng::LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(eng::LayerMask::NameToLayer("Monster"), 9);
    EXPECT_EQ(eng::LayerMask::NameToLayer("MONSTER"), -1);
    EXPECT_EQ(eng::LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(eng::LayerMask::LayerToName(9), "Monster");
    EXPECT_EQ(eng::LayerMask::LayerToName(40), "");
    // An unknown name adds no bit and does not spoil the rest: UI gives 32 and Monster 512,
    // together 544.
    EXPECT_EQ(eng::LayerMask::GetMask({"UI", "Monster", "Nope"}), (1u << 5) | (1u << 9));
    eng::Log::Capture cap;
    // Built-in layers cannot be renamed, and 32 lies outside the range; both calls report the
    // refusal through their return value.
    EXPECT_FALSE(eng::LayerMask::SetLayerName(5, "Menus"));
    EXPECT_FALSE(eng::LayerMask::SetLayerName(32, "Far"));
    EXPECT_EQ(eng::LayerMask::LayerToName(5), "UI");
}

// ---- Transform setters ----

TEST_F(ExtensionHelpersTest, SingleAxisSettersKeepTheOtherComponentsInTheirSpace) {
    GameObject* parent = Make("Parent");
    // The offset keeps the two spaces apart: local (1, 2, 3) is world (101, 202, 303). A setter
    // that mixed them up would give visibly wrong numbers.
    parent->transform()->SetPosition(Vector3(100, 200, 300));
    GameObject* go = Make("Go", parent);
    eng::Transform* t = go->transform();
    t->SetLocalPosition(Vector3(1, 2, 3));

    // World x becomes 5 while y and z stay at 202 and 303; the local position ends up as (-95, 2,
    // 3).
    TransformExtension::SetPositionX(t, 5);
    EXPECT_EQ(t->position(), Vector3(5, 202, 303));
    TransformExtension::SetPositionXY(t, 6, 7);
    EXPECT_EQ(t->position(), Vector3(6, 7, 303));
    TransformExtension::AddPositionZ(t, 1);
    EXPECT_EQ(t->position(), Vector3(6, 7, 304));

    // The world setters above have changed the local position, so it is put back before the local
    // ones are checked.
    t->SetLocalPosition(Vector3(1, 2, 3));
    TransformExtension::SetLocalPositionY(t, 9);
    EXPECT_EQ(t->localPosition(), Vector3(1, 9, 3));
    TransformExtension::SetLocalPositionXZ(t, 4, 5);
    EXPECT_EQ(t->localPosition(), Vector3(4, 9, 5));
    TransformExtension::AddLocalPosition(t, 1, 1, 1);
    EXPECT_EQ(t->localPosition(), Vector3(5, 10, 6));

    TransformExtension::SetLocalScaleXY(t, 2, 3);
    EXPECT_EQ(t->localScale(), Vector3(2, 3, 1));
    TransformExtension::AddLocalScaleZ(t, 0.5f);
    EXPECT_EQ(t->localScale(), Vector3(2, 3, 1.5f));
    TransformExtension::SetLocalScaleXZ(t, 7, 8);
    EXPECT_EQ(t->localScale(), Vector3(7, 3, 8));

    // Position is cleared in world space but scale and rotation in local space. Under this parent
    // the local position becomes (-100, -200, -300), not zero.
    TransformExtension::Clear(t);
    EXPECT_NEAR(glm::length(t->position()), 0.0f, 1e-4f) << "the world position";
    EXPECT_EQ(t->localScale(), Vector3(1.0f));
    EXPECT_NEAR(glm::length(t->localEulerAngles()), 0.0f, 1e-4f);

    TransformExtension::SetPositionX(nullptr, 1.0f);  // harmless
}

TEST_F(ExtensionHelpersTest, SetEulerAnglesYOnAChildOfARotatedParentKeepsTheWorldXAndZ) {
    GameObject* parent = Make("Parent");
    // The parent is turned about all three axes, so the child's world and local angles differ and
    // writing the local y by mistake would miss the world values checked below.
    parent->transform()->SetEulerAngles(Vector3(20, 30, 10));
    GameObject* child = Make("Child", parent);
    child->transform()->SetLocalEulerAngles(Vector3(15, 40, 5));
    Vector3 before = child->transform()->eulerAngles();
    TransformExtension::SetEulerAnglesY(child->transform(), 90.0f);
    Vector3 after = child->transform()->eulerAngles();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, 90.0f, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);

    // Read after the world change above, which rewrote the local angles; the values set at the
    // start no longer apply.
    Vector3 local = child->transform()->localEulerAngles();
    TransformExtension::AddLocalEulerAnglesZ(child->transform(), 10.0f);
    EXPECT_NEAR(child->transform()->localEulerAngles().z, local.z + 10.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->localEulerAngles().x, local.x, 1e-3f);
}

TEST_F(ExtensionHelpersTest, AnchoredPositionSettersAndTheScreenPoint) {
    GameObject* go = GameObject::Create("Rect", nullptr, eng::RectTransform::StaticType());
    auto* rt = static_cast<eng::RectTransform*>(go->transform());
    rt->SetSizeDelta(Vector2(100, 50));
    TransformExtension::SetAnchoredPosition(rt, 10, 20);
    TransformExtension::SetAnchoredPositionY(rt, 30);
    // The second call replaced y and this one adds to x, so 10 + 5 and 30 remain.
    TransformExtension::AddAnchoredPositionX(rt, 5);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(15, 30));
    Vector2 centre = TransformExtension::GetScreenPoint(rt);
    EXPECT_NEAR(centre.x, 15.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 30.0f, 1e-4f);
}

TEST_F(ExtensionHelpersTest, SetSpriteAutoSizesACanvasImageToItsSprite) {
    auto texture = std::make_shared<eng::Texture2D>(256, 128);
    auto sprite = eng::Sprite::Create(texture, eng::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 50.0f);
    GameObject* go = GameObject::Create("Icon", nullptr, eng::RectTransform::StaticType());
    auto* rt = static_cast<eng::RectTransform*>(go->transform());
    // Opened on purpose. With the anchors apart the size delta is only added to a span that
    // follows the parent, so the sprite's size would come out wrong unless they are closed.
    rt->SetAnchors(Vector2(0.2f, 0.2f), Vector2(0.8f, 0.8f));
    auto* image = go->AddComponent<eng::Image>();
    TransformExtension::SetSpriteAuto(rt, sprite);
    EXPECT_EQ(image->sprite(), sprite);
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin()) << "a fixed size needs closed anchors";
    // 64 × 32 pixels at 50 per unit are 1.28 × 0.64 units, and at 100 canvas units each that makes
    // 128 × 64.
    EXPECT_EQ(rt->sizeDelta(), Vector2(128, 64)) << "pixels at 50 per unit, in canvas units of 100 px";

    GameObject* plain = GameObject::Create("Plain", nullptr, eng::RectTransform::StaticType());
    auto* plainRect = static_cast<eng::RectTransform*>(plain->transform());
    TransformExtension::SetSpriteAuto(plainRect, sprite);
    EXPECT_EQ(plainRect->sizeDelta(), Vector2(100, 100)) << "no image: nothing changes";
}

// Every glyph half an em wide; lines one em apart.
class HalfEmFont : public eng::ITextFont {
public:
    // Answers for every character, so no measurement depends on a missing glyph. A space has no
    // visible size but still advances, as the width of a line needs.
    bool GetGlyph(char32_t c, bool, eng::GlyphMetrics& out) override {
        out.advance = 0.5f;
        out.size = c == U' ' ? Vector2(0.0f) : Vector2(0.5f, 0.7f);
        out.bearing = Vector2(0.0f, 0.7f);
        out.uv = eng::Vector4(0, 0, 1, 1);
        return true;
    }
    float ascender() const override { return 0.8f; }
    float descender() const override { return -0.2f; }
    float lineHeight() const override { return 1.0f; }
    // Measuring text needs the metrics only, so there is no atlas to draw from.
    const eng::Texture* atlasTexture() const override { return nullptr; }
};

TEST_F(ExtensionHelpersTest, CalcSizeMeasuresTextUnwrappedInTheLabelsStyle) {
    GameObject* go = GameObject::Create("Label", nullptr, eng::RectTransform::StaticType());
    static_cast<eng::RectTransform*>(go->transform())
        ->SetSizeDelta(Vector2(15, 15));  // narrower than the text
    auto* label = go->AddComponent<eng::Text>();
    // At font size 20 a glyph of half an em is 10 wide, which makes every expected width simple to
    // work out.
    label->SetFontSource(std::make_shared<HalfEmFont>());
    label->SetFontSize(20);
    Vector2 one = TextStyleExtensions::CalcSize(label, "abcd");
    EXPECT_NEAR(one.x, 40.0f, 1e-3f) << "four glyphs of 10, not wrapped at the label's width";
    Vector2 two = TextStyleExtensions::CalcSize(label, "abcd\nab");
    // The width is that of the longest line: four glyphs against two, so the second line does not
    // add to it.
    EXPECT_NEAR(two.x, 40.0f, 1e-3f);
    EXPECT_GT(two.y, one.y) << "a line break adds a line";
    EXPECT_EQ(TextStyleExtensions::CalcSize(nullptr, "abc"), Vector2(0.0f));
}

// ---- Rectangle extents ----

class ExtensionRectTest : public ExtensionHelpersTest {
protected:
    // The position is relative to the parent's pivot. It is given as a local position and the size
    // as a size delta, which with the anchors left closed is the rectangle's full size.
    eng::RectTransform* MakeRect(const char* name, eng::RectTransform* parent, Vector2 size, Vector2 pos) {
        GameObject* go = GameObject::Create(name, parent, eng::RectTransform::StaticType());
        auto* rt = static_cast<eng::RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetLocalPosition(Vector3(pos, 0.0f));
        return rt;
    }
    // Root 100×50 (centre pivot); child 20×20 at (100, 0); grandchild 10×10 at (0, 100) below the child.
    void SetUp() override {
        ExtensionHelpersTest::SetUp();
        // The tree reaches far beyond the root to the right and upwards, so an extent that ignored
        // a level comes out clearly different.
        rootRect = MakeRect("Root", nullptr, Vector2(100, 50), Vector2(0));
        childRect = MakeRect("Child", rootRect, Vector2(20, 20), Vector2(100, 0));
        grandRect = MakeRect("Grand", childRect, Vector2(10, 10), Vector2(0, 100));
    }
    // The four values are distances from the pivot, positive on every side, not coordinates: a
    // left edge at x = -50 is expected as 50. They merely travel in the fields of a Rect.
    static void ExpectExtents(const eng::Rect& r, float left, float down, float right, float up) {
        EXPECT_NEAR(r.xMin(), left, 1e-3f);
        EXPECT_NEAR(r.yMin(), down, 1e-3f);
        EXPECT_NEAR(r.xMax(), right, 1e-3f);
        EXPECT_NEAR(r.yMax(), up, 1e-3f);
    }
    eng::RectTransform* rootRect = nullptr;
    eng::RectTransform* childRect = nullptr;
    eng::RectTransform* grandRect = nullptr;
};

TEST_F(ExtensionRectTest, FullRectCoversEveryActiveDescendant) {
    // Left 50 and down 25 are the root's own halves. Right is the child's 100 + 10, and up is the
    // grandchild's 100 + 5.
    ExpectExtents(TransformExtension::GetFullRect(rootRect), 50, 25, 110, 105);
    // Without the grandchild the top falls back to the root's 25, since the child reaches only 10
    // up.
    grandRect->gameObject()->SetActive(false);
    ExpectExtents(TransformExtension::GetFullRect(rootRect), 50, 25, 110, 25);
    // The mark alone changes nothing; it counts only when the second argument asks for it, so the
    // result stays the same here and shrinks to the root's own size below.
    childRect->gameObject()->AddComponent<eng::LayoutElement>()->SetIgnoreLayout(true);
    ExpectExtents(TransformExtension::GetFullRect(rootRect), 50, 25, 110, 25);
    SCOPED_TRACE("a child ignoring layout is left out with its subtree");
    ExpectExtents(TransformExtension::GetFullRect(rootRect, true), 50, 25, 50, 25);
}

TEST_F(ExtensionRectTest, ScalesMultiplyDownTheTreeWithTheRootsOwnCountedOnce) {
    // Left and down belong to the root itself: 2 × 50 = 100 and 2 × 25 = 50. Applying its scale
    // twice would give 200 and 100.
    rootRect->SetLocalScale(Vector3(2, 2, 1));
    childRect->SetLocalScale(Vector3(0.5f, 1, 1));
    eng::Rect r = TransformExtension::GetFullRect(rootRect);
    // child: sx = 2 × 0.5 = 1, right = 1 × (100 + 10) = 110; grandchild: sy = 2, up = 2 × (100 + 5) = 210.
    ExpectExtents(r, 100, 50, 110, 210);
}

TEST_F(ExtensionRectTest, ChildFullRectMeasuresEachChildFromItsOwnPivot) {
    // The child's own offset of 100 does not count here, so it gives 10 to each side, and the
    // grandchild raises the top to 100 + 5.
    ExpectExtents(TransformExtension::GetChildFullRect(rootRect), 10, 10, 10, 105);
    // The root's rectangle is left out but its scale is not: 10 becomes 30 and 105 becomes 315.
    rootRect->SetLocalScale(Vector3(3, 3, 1));
    ExpectExtents(TransformExtension::GetChildFullRect(rootRect), 30, 30, 30, 315);
    SCOPED_TRACE("no children: empty");
    ExpectExtents(TransformExtension::GetChildFullRect(grandRect), 0, 0, 0, 0);
}

// ---- Scrolling an item into view ----

class ExtensionScrollTest : public ExtensionRectTest {
protected:
    // A 100×200 view with its content at (0, 0) and one 100×50 item (centre pivot) in it.
    void SetUp() override {
        ExtensionRectTest::SetUp();
        viewRect = MakeRect("View", nullptr, Vector2(100, 200), Vector2(0));
        // The scroll view sits on the view's own object, so the view's rectangle is the window the
        // item has to fit into.
        scroll = viewRect->gameObject()->AddComponent<eng::ScrollRect>();
        content = MakeRect("Content", viewRect, Vector2(100, 1000), Vector2(0));
        item = MakeRect("Item", content, Vector2(100, 50), Vector2(0));
        scroll->SetContent(content);
        // A view in motion, so the tests can tell that bringing an item into view also stops the
        // scrolling; otherwise it would drift away again.
        scroll->SetVelocity(Vector2(0, 300));
    }
    eng::RectTransform* viewRect = nullptr;
    eng::ScrollRect* scroll = nullptr;
    eng::RectTransform* content = nullptr;
    eng::RectTransform* item = nullptr;
};

TEST_F(ExtensionScrollTest, VerticalViewsBringTheItemsEdgeToTheViewsEdge) {
    // Positions add up as content plus item, with the view running from 0 down to -200. The last
    // case puts the item at 300 - 400 = -100, the same place as the fully visible one, so nothing
    // moves.
    struct Case {
        const char* what;
        float itemY, contentY, offsetTop, offsetBottom, expectedY;
    };
    for (const Case& k : {
             // Top edge at 25 above the view's top (0): the top plus the margin meets the top.
             Case{"half hidden above", 0, 0, 10, 0, -35},
             Case{"half hidden above, no margin", 0, 0, 0, 0, -25},
             // Bottom edge at -215, the view's bottom at -200.
             Case{"below", -190, 0, 0, 0, 15},
             Case{"below with a margin", -190, 0, 0, 5, 20},
             Case{"fully visible", -100, 0, 0, 0, 0},
             Case{"visible once scrolled", 300, -400, 0, 0, -400},
         }) {
        SCOPED_TRACE(k.what);
        scroll->SetVertical(true);
        // Both positions are set anew in each pass, because the call before has moved the content.
        content->SetLocalPosition(Vector3(0, k.contentY, 0));
        item->SetLocalPosition(Vector3(0, k.itemY, 0));
        // Set again for every case, since the previous call left it at zero and the check would
        // pass without proving anything.
        scroll->SetVelocity(Vector2(0, 300));
        // The loose margins come in the order left, top, right, bottom. The RectOffset used in the
        // next test takes the right margin second, so the two lists must not be exchanged.
        ScrollViewExtension::ScrollItemVisible(scroll, item, 0, k.offsetTop, 0, k.offsetBottom);
        EXPECT_NEAR(content->localPosition().y, k.expectedY, 1e-3f);
        EXPECT_EQ(content->localPosition().x, 0.0f);
        EXPECT_EQ(scroll->velocity(), Vector2(0.0f));
    }
}

TEST_F(ExtensionScrollTest, HorizontalViewsMoveTheContentSideways) {
    // With vertical scrolling off the same call works along x and leaves the vertical position out
    // of it.
    scroll->SetVertical(false);
    item->SetSizeDelta(Vector2(40, 50));
    item->SetLocalPosition(Vector3(90, 0, 0));  // spans 70..110 of a 100 wide view
    ScrollViewExtension::ScrollItemVisible(scroll, item, eng::LayoutGroup::RectOffset{0, 4, 0, 0});
    // The right edge at 110 passes the view's 100 by 10, and the margin of 4 makes it 14 to the
    // left.
    EXPECT_NEAR(content->localPosition().x, -14.0f, 1e-3f) << "right edge plus margin at the view's right";
    item->SetLocalPosition(Vector3(-10, 0, 0));  // spans -30..10
    // The content still stands at -14, so the item's left edge is at -44. Moving it to the margin
    // of 3 takes 47, which ends at 33. The end position does not depend on where the scroll
    // started.
    ScrollViewExtension::ScrollItemVisible(scroll, item, eng::Rect(3, 0, 0, 0));
    EXPECT_NEAR(content->localPosition().x, 33.0f, 1e-3f) << "left edge minus margin at the view's left";
    ScrollViewExtension::ScrollItemVisible(scroll, nullptr);  // harmless
}

// ---- Mixer volumes ----

TEST_F(ExtensionHelpersTest, MixerVolumesInDecibelsAndBack) {
    auto mixer = std::make_shared<eng::AudioMixer>();
    mixer->AddGroup("Master");
    mixer->AddGroup("SE", "Master");
    // Ties the parameter's name to the group, so a value written under the name shows up in the
    // group's gain.
    ASSERT_TRUE(mixer->ExposeParameter("SEVolume", "SE"));

    EXPECT_FLOAT_EQ(MixerExtension::LinearToDecibel(0.0f), -96.0f);
    // Zero and negative volumes have no logarithm, so both land on the floor of -96 dB.
    EXPECT_FLOAT_EQ(MixerExtension::LinearToDecibel(-1.0f), -96.0f);
    EXPECT_FLOAT_EQ(MixerExtension::LinearToDecibel(1.0f), 0.0f);

    MixerExtension::SetLinearVolumeToMixerGroup(mixer.get(), "SEVolume", 1.0f);
    // Starts at a value the test does not expect, so a lookup that left it untouched could not
    // pass.
    float db = -1.0f;
    ASSERT_TRUE(mixer->GetFloat("SEVolume", db));
    EXPECT_FLOAT_EQ(db, 0.0f);
    MixerExtension::SetLinearVolumeToMixerGroup(mixer.get(), "SEVolume", 0.5f);
    // Half volume is stored as about -6 dB and read back; the tolerance covers the rounding of the
    // two conversions.
    EXPECT_NEAR(MixerExtension::GetLinearVolumeFromMixerGroup(mixer.get(), "SEVolume"), 0.5f, 1e-6f);
    MixerExtension::SetLinearVolumeToMixerGroup(mixer.get(), "SEVolume", 0.0f);
    // The floor counts as true silence. Converting -96 dB by the formula would leave a gain of
    // about 0.000016, which this comparison would reject.
    EXPECT_FLOAT_EQ(mixer->GroupGain("SE"), 0.0f) << "silent";

    eng::Log::Capture cap;
    // Writing to an unknown parameter and reading from one each log a warning, two in all. The
    // read falls back to full volume, so a wrong name is heard and not muted.
    MixerExtension::SetLinearVolumeToMixerGroup(mixer.get(), "Nope", 0.5f);
    EXPECT_FLOAT_EQ(MixerExtension::GetLinearVolumeFromMixerGroup(mixer.get(), "Nope"), 1.0f);
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 2) << cap.Dump();
}

// ---- Bodies, colliders, sliders, animators, textures ----

TEST_F(ExtensionHelpersTest, BodyColliderAndSliderConveniences) {
    GameObject* go = Make("Body");
    auto* body = go->AddComponent<eng::Rigidbody>();
    // With gravity off nothing but the setters moves the body, so the exact comparisons hold.
    body->SetUseGravity(false);
    body->SetPosition(Vector3(1, 2, 3));
    PhysicsBodyExtensions::SetPositionY(body, 8);
    EXPECT_EQ(body->position(), Vector3(1, 8, 3));
    PhysicsBodyExtensions::SetPositionXY(body, 4, 5);
    EXPECT_EQ(body->position(), Vector3(4, 5, 3));

    auto* source = go->AddComponent<eng::AudioSource>();
    SoundSourceExtensions::SetVolume(source, 0.25f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);

    auto* box = go->AddComponent<eng::BoxCollider>();
    HitVolumeExtension::SetEnabled(box, false);
    EXPECT_FALSE(HitVolumeExtension::IsEnabled(box));
    // A missing collider reads as disabled, so callers need no check of their own.
    EXPECT_FALSE(HitVolumeExtension::IsEnabled(nullptr));

    GameObject* sliderGo = GameObject::Create("Slider", nullptr, eng::RectTransform::StaticType());
    auto* slider = sliderGo->AddComponent<eng::Slider>();
    int notified = 0;
    // The listener counts both changes below. A total of 1 means that the silent one was not heard
    // and that the listener was still attached afterwards.
    slider->onValueChanged().AddListener([&](float) { ++notified; });
    SliderExtension::SetValueWithoutNotify(slider, 0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    slider->SetValue(0.25f);
    EXPECT_EQ(notified, 1) << "listeners still hear later changes";
}

TEST_F(ExtensionHelpersTest, AnimationEndsAfterOnePassOrWhenTheObjectIsInactive) {
    auto controller = std::make_shared<eng::AnimatorController>();
    int layer = controller->AddLayer("Base Layer");
    // The state does not loop, so there is an end to reach. Without a clip it still has a length,
    // which makes the timing below possible without any animation asset.
    controller->AddState(layer, "Attack", nullptr, 1.0f, false);  // an empty state lasts 1 s
    GameObject* go = Make("Model");
    auto* animator = go->AddComponent<eng::Animator>();
    animator->SetController(controller);
    // An update of zero time enters the first state without moving it on; before that there is no
    // state to ask about.
    animator->Update(0);
    EXPECT_FALSE(AnimationGraphExtension::IsEnd(animator));
    // A frame lasts 1/60 s, so this is half the state. The 31 frames after it make 61 in all,
    // about 1.02 s, just past the end.
    Frames(30);
    EXPECT_FALSE(AnimationGraphExtension::IsEnd(animator));
    Frames(31);
    EXPECT_TRUE(AnimationGraphExtension::IsEnd(animator));

    animator->Play("Attack", 0, 0.0f);
    animator->Update(0);
    EXPECT_FALSE(AnimationGraphExtension::IsEnd(animator));
    // The state has only just been restarted, so the answer comes from the inactive object alone.
    // An inactive animator would not advance, and waiting for its end would never finish.
    go->SetActive(false);
    EXPECT_TRUE(AnimationGraphExtension::IsEnd(animator));
}

TEST_F(ExtensionHelpersTest, TextureCopyIsOpaqueRgbOfTheSameSize) {
    eng::Texture2D source(3, 2);
    source.SetPixel32(0, 0, eng::Color32(10, 20, 30, 40));
    // Fully transparent but with a colour. The copy has to keep that colour, which a copy drawn
    // with blending would lose.
    source.SetPixel32(2, 1, eng::Color32(200, 100, 50, 0));
    auto copy = TextureExtension::Copy(&source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), 3);
    EXPECT_EQ(copy->height(), 2);
    EXPECT_EQ(copy->GetPixel32(0, 0), eng::Color32(10, 20, 30, 255));
    EXPECT_EQ(copy->GetPixel32(2, 1), eng::Color32(200, 100, 50, 255));
    // A pixel that was never written comes out black and opaque.
    EXPECT_EQ(copy->GetPixel32(1, 0), eng::Color32(0, 0, 0, 255));
    EXPECT_EQ(copy->filterMode(), eng::FilterMode::Bilinear) << "no mipmaps";
    EXPECT_EQ(source.GetPixel32(0, 0).a, 40) << "the source is untouched";

    eng::Texture2D glyphs(1, 1, eng::TextureFormat::Alpha8);
    // This format stores alpha alone, so the black written here is lost and the colour reads as
    // white; the alpha of 128 is replaced by 255 like any other.
    glyphs.SetPixel32(0, 0, eng::Color32(0, 0, 0, 128));
    EXPECT_EQ(TextureExtension::Copy(&glyphs)->GetPixel32(0, 0), eng::Color32(255, 255, 255, 255));
    EXPECT_FALSE(TextureExtension::Copy(nullptr));
}

// ---- Routines ----

eng::Coroutine Mark(eng::Coroutine wait, bool* done) {
    // The wait is moved in and belongs to this routine. The flag is only borrowed, so the variable
    // behind it must live until the routine has ended.
    co_await std::move(wait);
    *done = true;
}

TEST_F(ExtensionHelpersTest, DelayedCallRunsOnceAfterTheDelay) {
    auto* callee = Make("Callee")->AddComponent<ExtCallee>();
    BehaviourExtension::Invoke(callee, &ExtCallee::Hit, 0.1f);
    // The delay of 0.1 s is six frames long. Five frames are too few, and two more make 0.117 s,
    // which is past it without depending on rounding at the sixth.
    Frames(5);  // 0.083 s
    EXPECT_EQ(callee->hits, 0);
    Frames(2);
    EXPECT_EQ(callee->hits, 1);
    // Well over another full delay, so a call that repeated itself would show.
    Frames(10);
    EXPECT_EQ(callee->hits, 1);

    // A delay of zero still waits for the next frame, so the caller can finish its own work before
    // the method runs.
    BehaviourExtension::Invoke(callee, &ExtCallee::Hit, 0.0f);
    EXPECT_EQ(callee->hits, 1) << "never inside the call";
    Frames(1);
    EXPECT_EQ(callee->hits, 2);

    // The object is switched off and on within the same frame, and the ten frames after it would
    // be ample for 0.05 s. The call is lost for good; reactivating does not resume it.
    BehaviourExtension::Invoke(callee, &ExtCallee::Hit, 0.05f);
    callee->gameObject()->SetActive(false);
    callee->gameObject()->SetActive(true);
    Frames(10);
    EXPECT_EQ(callee->hits, 2) << "deactivation drops the pending call";
}

TEST_F(ExtensionHelpersTest, ScaledWaitsPauseWithTimeAndRealWaitsDoNot) {
    auto* host = Make("Host")->AddComponent<ExtCallee>();
    bool scaledDone = false, realDone = false;
    // Game time stands still from here, while the frames below still add 1/60 s each to real time.
    eng::Time::SetTimeScale(0.0f);
    host->StartCoroutine(Mark(BehaviourExtension::WaitScaledSeconds(host, 0.1f), &scaledDone));
    host->StartCoroutine(Mark(BehaviourExtension::WaitRealSeconds(host, 0.1f), &realDone));
    // Five frames are 0.083 s, short of the 0.1 s asked for; three more bring it to 0.133 s.
    Frames(5);
    EXPECT_FALSE(realDone);
    Frames(3);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    // Only now does the scaled wait begin to count, so it needs its full 0.1 s from here, and
    // eight frames give 0.133 s.
    eng::Time::SetTimeScale(1.0f);
    Frames(8);
    EXPECT_TRUE(scaledDone);
}

TEST_F(ExtensionHelpersTest, TypedLoadHandsTheAssetOverOnceOrNull) {
    auto* host = Make("Host")->AddComponent<ExtCallee>();
    // The callbacks capture these locals by reference, which holds because the frames that run
    // them are stepped inside this test.
    int calls = 0;
    std::shared_ptr<eng::TextAsset> text;
    host->StartCoroutine(BehaviourExtension::LoadAsync<eng::TextAsset>(
        host, "DataTable/StageDataTable", [&](std::shared_ptr<eng::TextAsset> a) {
            ++calls;
            text = std::move(a);
        }));
    // More frames than one load needs, so a callback that came twice would also be counted.
    Frames(5);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text().empty());

    eng::Log::Capture cap;
    bool called = false;
    // Starts out as a real texture, so a null afterwards can only have been handed over by the
    // callback.
    std::shared_ptr<eng::Texture2D> texture = std::make_shared<eng::Texture2D>();
    host->StartCoroutine(BehaviourExtension::LoadAsync<eng::Texture2D>(
        host, "DataTable/StageDataTable", [&](std::shared_ptr<eng::Texture2D> t) {
            called = true;
            texture = std::move(t);
        }));
    Frames(5);
    // The callback runs even when the load yields nothing, so code that waits for it is not left
    // hanging but has to accept a null asset.
    EXPECT_TRUE(called);
    EXPECT_FALSE(texture) << "not a texture";
}

}  // namespace
