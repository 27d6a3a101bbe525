/*
 * Looks up enumeration values by name and names by value in constexpr tables, partly at compile
 * time, and expects an empty optional for a miss. One table is built in declaration order, the
 * other is written by hand.
 */
#include "framework/enumNames.h"
#include "framework/libString.h"

#include <gtest/gtest.h>

namespace {

enum class Fruit { Apple, Pear, Plum };
constexpr auto fruitNames = enumNamesInOrder<Fruit>(std::to_array<std::string_view>({ "apple", "pear", "plum" }));

// A table out of order and with gaps, as an enumeration with fixed codes has.
enum Code : int { codeLow = 3, codeHigh = 10 };
constexpr std::array<EnumName<Code>, 2> codeNames { { { codeHigh, "high" }, { codeLow, "low" } } };

TEST(EnumNames, NamesAndValuesAreFoundBothWays)
{
    static_assert(enumValueOf(fruitNames, "pear") == Fruit::Pear);
    static_assert(enumNameOf(fruitNames, Fruit::Plum) == "plum");
    EXPECT_EQ(enumValueOf(codeNames, "low"), codeLow);
    EXPECT_EQ(enumNameOf(codeNames, codeHigh), "high");
    for (const EnumName<Fruit>& entry : fruitNames) {
        // value() throws on an empty optional, so a name the table cannot find again fails the
        // test too.
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(enumNameOf(fruitNames, enumValueOf(fruitNames, entry.name).value()), entry.name);
    }
}

TEST(EnumNames, AnUnknownNameOrValueIsLeftToTheCaller)
{
    EXPECT_EQ(enumValueOf(fruitNames, "fig"), std::nullopt);
    EXPECT_EQ(enumValueOf(fruitNames, ""), std::nullopt);
    // A mere beginning of a name is no match.
    EXPECT_EQ(enumValueOf(fruitNames, "appl"), std::nullopt);
    // The names take the values 0 to 2, so 3 is the first one past them.
    EXPECT_EQ(enumNameOf(fruitNames, static_cast<Fruit>(3)), std::nullopt);
    // 4 lies in the gap between the codes 3 and 10.
    EXPECT_EQ(enumNameOf(codeNames, static_cast<Code>(4)), std::nullopt);
}

TEST(EnumNames, TheCallerChoosesHowNamesCompare)
{
    EXPECT_EQ(enumValueOf(fruitNames, "PEAR"), std::nullopt);
    EXPECT_EQ(enumValueOf(fruitNames, "PEAR", sameAsciiName), Fruit::Pear);
    EXPECT_EQ(enumValueOf(fruitNames, "Plum", sameAsciiName), Fruit::Plum);
}

} // namespace
