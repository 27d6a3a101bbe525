#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stand-in library's own JSON reader, for its script only: it links
// nothing of the terminal. Strict RFC 8259 with one narrowing: numbers are
// integers (amounts in a script are texts such as "10,00"), so a fraction or
// an exponent is an error rather than a silent rounding.
struct StandInJson {
    enum class Kind { Null, Boolean, Number, Text, List, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long number = 0;
    std::string text;
    std::vector<StandInJson> items;
    std::vector<std::pair<std::string, StandInJson>> members;

    const StandInJson* member(std::string_view name) const;
};

// Throws std::runtime_error naming the byte offset of the first fault.
StandInJson standin_json_parse(std::string_view text);
