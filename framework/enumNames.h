#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

// The names an enumeration's members take in a file or on screen, and the
// lookups both ways. Neither lookup decides what an unknown name or value
// means: that differs from file to file (a default, a refusal, an
// out-of-range value kept), so each caller says it.

template <typename Enum> struct EnumName {
    Enum value;
    std::string_view name;
};

// The table of an enumeration whose members run 0, 1, 2... in the order of
// the names.
template <typename Enum, std::size_t Count>
constexpr std::array<EnumName<Enum>, Count> enumNamesInOrder(const std::array<std::string_view, Count>& names)
{
    std::array<EnumName<Enum>, Count> table {};
    for (std::size_t index = 0; index < Count; ++index)
        table[index] = { static_cast<Enum>(index), names[index] };
    return table;
}

template <typename Enum, std::size_t Count>
constexpr std::array<EnumName<Enum>, Count> enumNamesInOrder(const std::string_view (&names)[Count])
{
    return enumNamesInOrder<Enum>(std::to_array(names));
}

// The member named by the text, names compared by `same` (exact unless the
// caller says otherwise).
template <typename Enum, std::size_t Count, typename Same = std::equal_to<>>
constexpr std::optional<Enum> enumValueOf(
    const std::array<EnumName<Enum>, Count>& table, std::string_view name, Same same = {})
{
    for (const EnumName<Enum>& entry : table) {
        if (same(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

template <typename Enum, std::size_t Count>
constexpr std::optional<std::string_view> enumNameOf(const std::array<EnumName<Enum>, Count>& table, Enum value)
{
    for (const EnumName<Enum>& entry : table) {
        if (entry.value == value)
            return entry.name;
    }
    return std::nullopt;
}
