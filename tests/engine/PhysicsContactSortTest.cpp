// ContactSort: a step's contacts in pair order, reusing the step before's pairs, always exactly the
// order a full sort by (pair key, index) gives.
#include "engine/physics/ContactSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using eng::ContactSort;
using Keys = std::vector<uint64_t>;

std::vector<ContactSort::Entry> EntriesOf(const Keys& keys) {
    std::vector<ContactSort::Entry> entries;
    for (size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], static_cast<uint32_t>(i)});
    return entries;
}

// "key:index" of every entry, for readable failures.
std::vector<std::string> Describe(const std::vector<ContactSort::Entry>& entries) {
    std::vector<std::string> out;
    for (const ContactSort::Entry& e : entries) out.push_back(std::to_string(e.key) + ":" + std::to_string(e.index));
    return out;
}

void ExpectSortedLikeAFullSort(ContactSort& sort, const Keys& step, size_t stepIndex) {
    std::vector<ContactSort::Entry> entries = EntriesOf(step);
    std::vector<ContactSort::Entry> expected = entries;
    std::sort(expected.begin(), expected.end(), [](const ContactSort::Entry& x, const ContactSort::Entry& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    });
    sort.Sort(entries);
    EXPECT_EQ(Describe(entries), Describe(expected)) << "step " << stepIndex;
}

// A pair key as the world makes it: the two colliders' ids.
constexpr uint64_t Pair(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

struct StepsCase {
    const char* name;
    std::vector<Keys> steps;  // each step's contact keys in the order found
};

class ContactSortSteps : public testing::TestWithParam<StepsCase> {};

TEST_P(ContactSortSteps, GivesTheFullSortsOrderAtEveryStep) {
    ContactSort sort;
    const std::vector<Keys>& steps = GetParam().steps;
    for (size_t s = 0; s < steps.size(); ++s) ExpectSortedLikeAFullSort(sort, steps[s], s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactSortSteps,
    testing::Values(
        StepsCase{"NothingTouches", {{}, {}, {}}},
        StepsCase{"FirstStepOnly", {{Pair(3, 9), Pair(1, 2), Pair(3, 4), Pair(1, 7)}}},
        // The same pairs found in another order, then a step without any, then they come back.
        StepsCase{"SamePairsFoundInAnotherOrder",
                  {{Pair(1, 2), Pair(5, 6), Pair(3, 4)},
                   {Pair(5, 6), Pair(3, 4), Pair(1, 2)},
                   {},
                   {Pair(3, 4), Pair(1, 2), Pair(5, 6)}}},
        // Several contacts of one pair, interleaved with others' (a solid pair's manifold points):
        // they keep the order they were found in.
        StepsCase{"SeveralContactsPerPair",
                  {{Pair(1, 2), Pair(2, 8), Pair(1, 2), Pair(2, 8), Pair(1, 2)},
                   {Pair(2, 8), Pair(1, 2), Pair(2, 8), Pair(0, 9), Pair(1, 2), Pair(0, 9)}}},
        // Found in last step's order with pairs gone, pairs new in between, then the order rotated.
        StepsCase{"AlongLastStepsOrderWithGaps",
                  {{Pair(1, 2), Pair(3, 4), Pair(5, 6), Pair(7, 8), Pair(9, 10)},
                   {Pair(1, 2), Pair(5, 6), Pair(7, 8), Pair(9, 10)},
                   {Pair(1, 2), Pair(2, 3), Pair(5, 6), Pair(7, 8), Pair(9, 10), Pair(0, 1)},
                   {Pair(5, 6), Pair(7, 8), Pair(1, 2), Pair(9, 10)}}},
        // A pair with more contacts (or fewer) than at the last step, along the same order.
        StepsCase{"APairGainsAndLosesContacts",
                  {{Pair(1, 2), Pair(1, 2), Pair(3, 4)},
                   {Pair(1, 2), Pair(1, 2), Pair(1, 2), Pair(3, 4), Pair(3, 4)},
                   {Pair(1, 2), Pair(3, 4)}}},
        // Pairs end and new ones start before, between and after the remembered ones.
        StepsCase{"PairsComeAndGo",
                  {{Pair(4, 5), Pair(6, 7), Pair(8, 9)},
                   {Pair(9, 10), Pair(6, 7), Pair(1, 2), Pair(5, 6), Pair(4, 5)},
                   {Pair(5, 6), Pair(0, 1), Pair(9, 10), Pair(7, 7), Pair(0, 1)},
                   {Pair(100, 101), Pair(99, 100)}}}),
    [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });

// A crowd's worth of pairs over many steps: most stay, some end, some start, the order found shuffles,
// and the count grows past the table's first size and shrinks again.
TEST(ContactSortTest, FollowsAChangingCrowdOverManySteps) {
    std::mt19937 random(7);
    ContactSort sort;
    std::vector<uint64_t> touching;
    for (uint32_t i = 0; i < 300; ++i) touching.push_back(Pair(random() % 40, 1000 + random() % 2000));
    for (size_t step = 0; step < 60; ++step) {
        // A few pairs end, new ones start (more while growing, fewer while shrinking).
        const size_t ending = touching.size() / 20 + (step >= 30 ? 40 : 0);
        for (size_t k = 0; k < ending && !touching.empty(); ++k) touching.erase(touching.begin() + random() % touching.size());
        const size_t starting = step < 30 ? 60 : 5;
        for (size_t k = 0; k < starting; ++k) touching.push_back(Pair(random() % 40, 1000 + random() % 2000));
        Keys found = touching;
        std::shuffle(found.begin(), found.end(), random);
        // Some pairs report more than one contact.
        for (size_t k = 0; k < found.size() / 10; ++k) found.insert(found.begin() + random() % found.size(), found[k]);
        ExpectSortedLikeAFullSort(sort, found, step);
        if (HasFailure()) return;
    }
}

}  // namespace
