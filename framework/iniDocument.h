#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A settings file held in memory line by line, so that writing one key
// changes that key's line and nothing else.
//
// Reading rules: lines end with CR LF, LF or CR; blanks around names and
// values are ignored; a line whose first non-blank character is ';' or '#' is
// a comment; "[name]" starts a section; "key=value" splits at the first equals
// sign. Section and key names match without regard to ASCII letter case. When
// a key appears twice in a section, or a section twice in the file, the first
// one is read and written. Values are kept byte for byte, quotes included.
// Writing uses CR LF line ends, as the PDVs on Windows expect.
class IniDocument {
public:
    static IniDocument parse(std::string_view bytes);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Sets the key, adding the section and the key where missing. Line breaks
    // inside the value become spaces: a value must never add lines, and so
    // keys, to the file.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string serialize() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name; // section or key name, trimmed
        std::string value; // key lines only, trimmed
    };

    static Line classify(std::string text);
    // Indexes of the first line of every section with this name, in order.
    std::vector<size_t> sectionStarts(std::string_view section) const;
    size_t sectionEnd(size_t start) const;

    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
};
