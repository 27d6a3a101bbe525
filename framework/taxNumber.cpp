#include "framework/taxNumber.h"

#include <vector>

namespace {

constexpr size_t cpfLength = 11;
constexpr size_t cnpjLength = 14;

// The characters that make the number, letters upper-cased; punctuation and
// anything else between them is how the number was written, not part of it.
std::string significantCharacters(std::string_view number)
{
    std::string characters;
    for (const char character : number) {
        if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z'))
            characters += character;
        else if (character >= 'a' && character <= 'z')
            characters += static_cast<char>(character - 'a' + 'A');
    }
    return characters;
}

// A CPF is digits only; a CNPJ's first twelve characters may be letters.
bool hasTaxNumberShape(const std::string& characters)
{
    if (characters.size() == cnpjLength)
        return true;
    return characters.size() == cpfLength && characters.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::string taxNumberWithCheckDigits(std::string_view number)
{
    std::string result(number.substr(0, number.size() > 2 ? number.size() - 2 : 0));
    const std::string characters = significantCharacters(number);
    if (!hasTaxNumberShape(characters))
        return result;
    // A number of one repeated character has check digits that fit and is
    // never issued. Only the characters that make the number count, so
    // "00.000.000/0000-00" is refused as "00000000000000" is.
    if (characters.find_first_not_of(characters.front()) == std::string::npos)
        return result;

    const bool cpf = characters.size() == cpfLength;
    // A letter counts as its character code minus that of '0', as a digit
    // does: 'A' is 17 and 'Z' is 42.
    std::vector<int> values;
    for (size_t index = 0; index + 2 < characters.size(); ++index)
        values.push_back(characters[index] - '0');
    for (int pass = 0; pass < 2; ++pass) {
        int sum = 0;
        int weight = 2;
        for (auto value = values.rbegin(); value != values.rend(); ++value) {
            sum += weight * *value;
            // A CNPJ's weights run 2 to 9 and start again; a CPF's keep growing.
            weight = !cpf && weight == 9 ? 2 : weight + 1;
        }
        int check = 11 - sum % 11;
        if (check >= 10)
            check = 0;
        values.push_back(check);
        result += static_cast<char>('0' + check);
    }
    return result;
}
