#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// A strict reader of the JSON files people write by hand to script a run:
// unknown names, names given twice and wrong types are errors, each naming
// its place the way a person finds it in the file (operator[2].key,
// iterate.PayDebit[0].kind), so that a typing mistake is reported instead of
// silently testing something else. It knows no payment protocol; the
// stand-in manager reads its script with it too.

namespace payment {

// Objects keep their members sorted by name: files written from them list
// members in that order, as they always have.
using Json = nlohmann::json;

// What is wrong and where; readers of a particular file turn it into their
// own error.
class StrictJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws StrictJsonError naming the line and column of a syntax error, or
// the place of a member given twice (a second one would otherwise silently
// win). A UTF-8 byte order mark, which editors on Windows like to start a
// file with, is skipped.
Json parseStrictJson(std::string_view content);

// Line and column of a byte offset, counted the way an editor shows them.
std::string jsonPlace(std::string_view json, std::size_t offset);

class StrictJson {
public:
    // The problem, after its place unless the place is the whole document.
    [[noreturn]] static void fail(const std::string& path, const std::string& problem);

    static std::string member(const std::string& path, std::string_view name);
    static std::string element(const std::string& path, std::size_t index);

    // An object whose names are all among the allowed ones.
    static const Json& object(
        const Json& value, const std::string& path, std::initializer_list<std::string_view> allowedNames);
    static const Json& array(const Json& value, const std::string& path);
    static std::string text(const Json& value, const std::string& path);
    static double number(const Json& value, const std::string& path);
    static bool boolean(const Json& value, const std::string& path);

    template <typename Integer> static Integer integer(const Json& value, const std::string& path)
    {
        // Whole numbers are judged as doubles, as every number of these files
        // is one: 1.0 is an integer, and digits past a double's precision
        // round.
        const double number = value.is_number() ? value.get<double>() : 0.5;
        // The upper bound is exclusive: 2^63 itself is representable as a
        // double but not as a 64-bit integer.
        if (number != std::floor(number) || number < static_cast<double>(std::numeric_limits<Integer>::min())
            || number >= -static_cast<double>(std::numeric_limits<Integer>::min()))
            fail(path, "deve ser um número inteiro");
        return static_cast<Integer>(number);
    }

    // The value of an optional member, or null when it is absent.
    static const Json* optional(const Json& json, const char* name);
};

} // namespace payment
