#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts between the program (UTF-8) and the interactive TEF library, whose
// texts are 8-bit: the library's own are mostly plain ASCII, and what else
// it sends is taken as UTF-8 when it is well formed and as Windows-1252
// otherwise; what the library is given is Windows-1252.
namespace payment::clisitef {

std::string fromLibrary(std::string_view bytes);
std::string toLibrary(std::string_view text);

// Amounts as the library takes them: "1234,50", a comma and two decimals.
std::string amountText(std::int64_t cents);
// An amount typed by the operator, with a comma or a point, in the
// library's form; nothing for what is no amount.
std::optional<std::string> typedAmount(std::string_view typed);

struct MenuOption {
    std::string index;
    std::string text;
};

// A menu, "1:Texto;2:Texto;..."; an identified menu ("classe|1:texto:código:
// tipo;...") gives its index and text alike.
std::vector<MenuOption> menuOptions(std::string_view menu);

// The answer to a yes/no question: "0" yes, "1" no; nothing for another
// answer.
std::optional<std::string> yesNoAnswer(std::string_view typed);

} // namespace payment::clisitef
