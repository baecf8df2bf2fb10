/*
 * Checks that OrderedMap keeps keys in the order they were first inserted, and that its index
 * stays correct. Each parameterized case replays a list of insert and remove steps on a fresh map.
 * It then compares the resulting keys by position with the expected keys and values. The other
 * tests cover lookups of absent keys, the empty map, and equality that depends on order.
 */
#include "core/editor/ordered_map.h"

#include <gtest/gtest.h>

namespace ordered_map_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// One operation to replay on the map; for Remove only the key is read and the value is ignored.
struct Step
{
    enum Kind { Insert, Remove } kind;
    QString key;
    int value = 0;
};

// Expected result of replaying `steps`: `keys` in map order, with values[i] belonging to keys[i];
// `name` becomes the suffix of the test's name.
struct OrderCase
{
    const char *name;
    std::vector<Step> steps;
    QStringList keys;
    std::vector<int> values;
};

class OrderedMapOrder : public ::testing::TestWithParam<OrderCase>
{
};

} // namespace

TEST_P(OrderedMapOrder, KeepsFirstInsertionOrder)
{
    const OrderCase &c = GetParam();
    OrderedMap<int> map;
    for (const Step &step : c.steps) {
        if (step.kind == Step::Insert) {
            map.insert(step.key, step.value);
        } else {
            map.remove(step.key);
        }
    }
    EXPECT_EQ(map.keys(), c.keys);
    // Checked with ASSERT so the loop below never reads past the end of c.keys or c.values.
    ASSERT_EQ(map.size(), qsizetype(c.values.size()));
    for (qsizetype i = 0; i < map.size(); ++i) {
        // Every key still finds its own value through the index after the steps.
        const int *found = map.find(c.keys[i]);
        ASSERT_NE(found, nullptr) << c.keys[i].toStdString();
        EXPECT_EQ(*found, c.values[size_t(i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedMapOrder,
    ::testing::Values(
        OrderCase{"replace_keeps_place",
                  {{Step::Insert, u"b"_s, 1}, {Step::Insert, u"a"_s, 2}, {Step::Insert, u"b"_s, 3}},
                  {u"b"_s, u"a"_s},
                  {3, 2}},
        OrderCase{"remove_closes_gap",
                  {{Step::Insert, u"c"_s, 1},
                   {Step::Insert, u"a"_s, 2},
                   {Step::Insert, u"b"_s, 3},
                   {Step::Remove, u"c"_s, 0}},
                  {u"a"_s, u"b"_s},
                  {2, 3}},
        OrderCase{"reinsert_after_remove_goes_last",
                  {{Step::Insert, u"x"_s, 1},
                   {Step::Insert, u"y"_s, 2},
                   {Step::Remove, u"x"_s, 0},
                   {Step::Insert, u"x"_s, 4}},
                  {u"y"_s, u"x"_s},
                  {2, 4}},
        OrderCase{"remove_of_absent_key_changes_nothing",
                  {{Step::Insert, u"x"_s, 1}, {Step::Remove, u"z"_s, 0}},
                  {u"x"_s},
                  {1}}),
    [](const ::testing::TestParamInfo<OrderCase> &p) { return std::string(p.param.name); });

TEST(OrderedMap, LookupOfAbsentKeyIsNull)
{
    // Built from a braced list of key and value pairs, so the map holds exactly one entry.
    const OrderedMap<QString> map{{u"/p/a.dart"_s, u"A"_s}};
    EXPECT_EQ(map.find(u"/p/b.dart"_s), nullptr);
    EXPECT_FALSE(map.contains(u"/p/b.dart"_s));
    EXPECT_TRUE(map.contains(u"/p/a.dart"_s));
    EXPECT_TRUE(OrderedMap<QString>().isEmpty());
}

TEST(OrderedMap, EqualityHeedsOrder)
{
    const OrderedMap<int> ab{{u"a"_s, 1}, {u"b"_s, 2}};
    const OrderedMap<int> ba{{u"b"_s, 2}, {u"a"_s, 1}};
    const OrderedMap<int> ab2{{u"a"_s, 1}, {u"b"_s, 2}};
    EXPECT_EQ(ab, ab2);
    // Both maps hold the same two pairs, so they can differ only in order, and equality still
    // rejects them.
    EXPECT_FALSE(ab == ba);
}

} // namespace ordered_map_test
