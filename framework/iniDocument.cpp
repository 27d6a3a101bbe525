#include "framework/iniDocument.h"

#include "framework/libString.h"
#include "framework/textCodec.h"

#include <algorithm>

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmedBlanks(std::string_view text)
{
    const auto isBlank = [](char character) { return character == ' ' || character == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isBlankLine(const std::string& text)
{
    return trimmedBlanks(text).empty();
}

} // namespace

IniDocument::Line IniDocument::classify(std::string text)
{
    Line line;
    const std::string_view content = trimmedBlanks(text);
    if (!content.empty() && content.front() == '[') {
        const size_t close = content.find(']');
        // A '[' without its ']' leaves the line as Other, even with an equals sign in it: it is
        // written back but starts no section.
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = trimmedBlanks(content.substr(1, close - 1));
        }
    } else if (!content.empty() && content.front() != ';' && content.front() != '#') {
        const size_t equals = content.find('=');
        // "=5" has no name and stays Other, while "a = b=c" gives the name "a" and the value
        // "b=c".
        if (equals != std::string_view::npos && !trimmedBlanks(content.substr(0, equals)).empty()) {
            line.kind = Kind::Key;
            line.name = trimmedBlanks(content.substr(0, equals));
            line.value = trimmedBlanks(content.substr(equals + 1));
        }
    }
    // content is a view into text, so the move has to wait until name and value are copied out.
    line.text = std::move(text);
    return line;
}

IniDocument IniDocument::parse(std::string_view bytes)
{
    IniDocument document;
    if (bytes.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) {
        document.byteOrderMark_ = true;
        bytes.remove_prefix(utf8ByteOrderMark.size());
    }
    for (const std::string_view line : splitLines(bytes))
        document.lines_.push_back(classify(std::string(line)));
    return document;
}

std::vector<size_t> IniDocument::sectionStarts(std::string_view section) const
{
    std::vector<size_t> starts;
    for (size_t index = 0; index < lines_.size(); ++index) {
        if (lines_[index].kind == Kind::Section && sameAsciiName(lines_[index].name, section))
            starts.push_back(index);
    }
    return starts;
}

size_t IniDocument::sectionEnd(size_t start) const
{
    // The result is one past the section's last line, blank lines included, or the number of lines
    // for the last section.
    size_t end = start + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section)
        ++end;
    return end;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    // A later section of the same name is searched too when the earlier ones lack the key.
    for (const size_t start : sectionStarts(section)) {
        const size_t end = sectionEnd(start);
        for (size_t index = start + 1; index < end; ++index) {
            if (lines_[index].kind == Kind::Key && sameAsciiName(lines_[index].name, key))
                return lines_[index].value;
        }
    }
    return std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string singleLine(value);
    std::replace_if(
        singleLine.begin(), singleLine.end(), [](char character) { return character == '\r' || character == '\n'; },
        ' ');

    const std::vector<size_t> starts = sectionStarts(section);
    for (const size_t start : starts) {
        const size_t end = sectionEnd(start);
        for (size_t index = start + 1; index < end; ++index) {
            Line& line = lines_[index];
            if (line.kind == Kind::Key && sameAsciiName(line.name, key)) {
                // The key keeps the file's spelling, not the caller's, but blanks around the
                // equals sign go: "Port = 1" set to 2 becomes "Port=2".
                line = classify(line.name + "=" + singleLine);
                return;
            }
        }
    }

    const Line keyLine = classify(std::string(key) + "=" + singleLine);
    if (!starts.empty()) {
        // After the section's last non-blank line, so that the blank lines
        // that part it from the next section stay where they are.
        size_t insertAt = sectionEnd(starts.front());
        // With the header at 3, a key at 4, a blank line at 5 and the next header at 6, the new
        // key goes in at 5. The bound keeps it below its own header.
        while (insertAt > starts.front() + 1 && isBlankLine(lines_[insertAt - 1].text))
            --insertAt;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine);
        return;
    }
    // One blank line parts a new section from the text above it; an empty document gets none.
    if (!lines_.empty() && !isBlankLine(lines_.back().text))
        lines_.push_back(classify(std::string()));
    lines_.push_back(classify("[" + std::string(section) + "]"));
    lines_.push_back(keyLine);
}

std::string IniDocument::serialize() const
{
    std::string bytes = byteOrderMark_ ? std::string(utf8ByteOrderMark) : std::string();
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += "\r\n";
    }
    return bytes;
}
