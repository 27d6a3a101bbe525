/*
 * Turns the DOM text a browser writes into a tree of DomNode and searches that tree. Reader goes
 * through the text once, moving one shared position forward, and a stack of open elements decides
 * under which parent each new node hangs. Attribute values and ordinary text go through
 * resolved(), which turns character references into UTF-8, while script and style text is kept as
 * written. The root owns the whole tree, so the plain pointers that the searches return hold only
 * while the root lives.
 */
#include "domTree.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace {

// These have no end tag, so document() never puts them on its stack. One left there would make the
// next end tag fail to match.
constexpr std::array<std::string_view, 14> voidElements { "area", "base", "br", "col", "embed", "hr", "img", "input",
    "link", "meta", "param", "source", "track", "wbr" };
// Their text is written as it is, without character references.
constexpr std::array<std::string_view, 2> rawTextElements { "script", "style" };

// The second parameter is a template in disguise, so arrays of different lengths can be passed.
bool isOneOf(const std::string& tag, const auto& names)
{
    return std::find(names.begin(), names.end(), tag) != names.end();
}

// The size of the code picks one to four bytes, and each byte after the first carries six bits.
// U+00E9, for example, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The references a serialiser writes: the four it must, &nbsp; and numeric
// ones.
std::string resolved(std::string_view text)
{
    // A non-breaking space becomes the two bytes of U+00A0, not a plain space, so expected texts
    // must hold the same bytes to match.
    static const std::array<std::pair<std::string_view, std::string_view>, 6> named { {
        { "amp", "&" },
        { "lt", "<" },
        { "gt", ">" },
        { "quot", "\"" },
        { "apos", "'" },
        { "nbsp", "\xC2\xA0" },
    } };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Only an ampersand starts a reference, and its semicolon must come within ten characters,
        // which leaves room for a name of nine. Any other ampersand is copied as text, so a
        // far-off semicolon cannot swallow the words between.
        const size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        bool known = false;
        if (name.size() > 1 && name[0] == '#') {
            const bool hexadecimal = name[1] == 'x' || name[1] == 'X';
            // The prefix is cut off before the conversion: "#xE9" is read as E9 in base 16 and
            // "#233" in base 10, and both give 233.
            appendUtf8(out, std::stoul(std::string(name.substr(hexadecimal ? 2 : 1)), nullptr, hexadecimal ? 16 : 10));
            known = true;
        }
        for (const auto& [reference, value] : named)
            if (!known && name == reference) {
                out += value;
                known = true;
            }
        // A known reference is passed over whole. For an unknown one only the ampersand is copied,
        // and the name after it is then read as ordinary text.
        if (known)
            i = semicolon + 1;
        else
            out += text[i++];
    }
    return out;
}

// Keeps a reference to the text, which must outlive it, and reads it once, since the position is
// never set back.
class Reader {
public:
    explicit Reader(const std::string& html)
        : html_(html)
    {
    }

    // The bottom of the stack is the root, which no end tag can pop because popping needs two
    // entries. The stack may hold plain pointers because each node has its own heap allocation and
    // stays put when its parent's list of children grows.
    std::unique_ptr<DomNode> document()
    {
        auto root = std::make_unique<DomNode>();
        root->tag = "#document";
        std::vector<DomNode*> open { root.get() };
        while (at_ < html_.size()) {
            // Comments are tested before other "<!" markup, which they would match too. The skip
            // would then end at the first ">" inside the comment.
            if (html_.compare(at_, 4, "<!--") == 0) {
                skipPast("-->");
            } else if (html_.compare(at_, 2, "<!") == 0) {
                skipPast(">");
            } else if (html_.compare(at_, 2, "</") == 0) {
                const size_t end = html_.find('>', at_);
                if (end == std::string::npos)
                    throw std::runtime_error("unclosed end tag in the DOM");
                const std::string tag = lower(html_.substr(at_ + 2, end - at_ - 2));
                at_ = end + 1;
                // The elements must nest exactly: an end tag may close only the innermost open
                // element. With only the root open there is nothing to close.
                if (open.size() < 2 || open.back()->tag != tag)
                    throw std::runtime_error("end tag </" + tag + "> does not close <" + open.back()->tag + ">");
                open.pop_back();
            } else if (html_[at_] == '<') {
                DomNode& element = addChild(*open.back());
                const bool selfClosed = readStartTag(element);
                if (isOneOf(element.tag, rawTextElements)) {
                    // Up to the literal end tag everything is one text, so a "<" in a script or
                    // style starts no element. The element is complete here and never goes on the
                    // stack.
                    const std::string close = "</" + element.tag + ">";
                    const size_t end = html_.find(close, at_);
                    if (end == std::string::npos)
                        throw std::runtime_error("unclosed <" + element.tag + "> in the DOM");
                    addChild(element).text = html_.substr(at_, end - at_);
                    at_ = end + close.size();
                } else if (!selfClosed && !isOneOf(element.tag, voidElements)) {
                    open.push_back(&element);
                }
            } else {
                // A failed find gives the largest size_t, so the minimum turns it into the end of
                // the text.
                const size_t end = std::min(html_.find('<', at_), html_.size());
                addChild(*open.back()).text = resolved(std::string_view(html_).substr(at_, end - at_));
                at_ = end;
            }
        }
        // Only the root may remain. The innermost element still open is the one named in the
        // message.
        if (open.size() != 1)
            throw std::runtime_error("<" + open.back()->tag + "> left open at the end of the DOM");
        return root;
    }

private:
    static std::string lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

    static DomNode& addChild(DomNode& parent)
    {
        parent.children.push_back(std::make_unique<DomNode>());
        return *parent.children.back();
    }

    void skipPast(std::string_view end)
    {
        // When the end mark is not found the position moves to the end of the text, which also
        // ends the loop in document().
        const size_t found = html_.find(end, at_);
        at_ = found == std::string::npos ? html_.size() : found + end.size();
    }

    // Stops in front of the delimiter without consuming it, and returns an empty name when it
    // already stands on one.
    std::string nameAt()
    {
        const size_t start = at_;
        while (
            at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>' && html_[at_] != '/' && html_[at_] != '=')
            ++at_;
        return lower(html_.substr(start, at_ - start));
    }

    void skipSpaces()
    {
        while (at_ < html_.size() && isSpace(html_[at_]))
            ++at_;
    }

    // Returns whether the tag closed itself ("/>", which the browser writes
    // only for foreign elements such as SVG's).
    bool readStartTag(DomNode& element)
    {
        ++at_;
        element.tag = nameAt();
        for (;;) {
            skipSpaces();
            if (at_ >= html_.size())
                throw std::runtime_error("unclosed start tag <" + element.tag + "> in the DOM");
            if (html_[at_] == '>') {
                ++at_;
                return false;
            }
            if (html_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return true;
            }
            const std::string name = nameAt();
            // An empty name means the position did not move, as on a stray "=", and going on would
            // loop for ever.
            if (name.empty())
                throw std::runtime_error("unreadable attribute in <" + element.tag + ">");
            // An attribute without "=" keeps this empty value but is still entered in the map, so
            // its presence can be tested.
            std::string value;
            skipSpaces();
            if (at_ < html_.size() && html_[at_] == '=') {
                ++at_;
                skipSpaces();
                if (at_ >= html_.size() || html_[at_] != '"')
                    throw std::runtime_error("unquoted attribute " + name + " in <" + element.tag + ">");
                // The serialiser writes a quote inside a value as &quot;, so the next plain quote
                // is the closing one. References are resolved only after the value is cut out.
                const size_t end = html_.find('"', at_ + 1);
                if (end == std::string::npos)
                    throw std::runtime_error("unclosed attribute " + name + " in <" + element.tag + ">");
                value = resolved(std::string_view(html_).substr(at_ + 1, end - at_ - 1));
                at_ = end + 1;
            }
            element.attributes[name] = value;
        }
    }

    const std::string& html_;
    size_t at_ = 0;
};

} // namespace

// Gives an empty string both for a missing attribute and for an empty one. Callers that must tell
// them apart look in the attributes map.
std::string DomNode::attribute(const std::string& name) const
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

bool DomNode::hasClass(const std::string& name) const
{
    // The added spaces make only whole names match: "caso" is not found in " caso-id ", while
    // "casos" is found at either end of the list.
    const std::string classes = " " + attribute("class") + " ";
    return classes.find(" " + name + " ") != std::string::npos;
}

std::string DomNode::textContent() const
{
    std::string out = text;
    for (const auto& child : children)
        out += child->textContent();
    return out;
}

// Tests each child before going below it, which gives document order, and goes below matching
// elements too. The node itself is not tested, and text nodes are left out by their empty tag.
std::vector<const DomNode*> DomNode::findAll(const std::function<bool(const DomNode&)>& test) const
{
    std::vector<const DomNode*> found;
    for (const auto& child : children) {
        if (!child->tag.empty() && test(*child))
            found.push_back(child.get());
        for (const DomNode* below : child->findAll(test))
            found.push_back(below);
    }
    return found;
}

std::vector<const DomNode*> DomNode::findAllTagged(const std::string& wanted) const
{
    return findAll([&](const DomNode& node) { return node.tag == wanted; });
}

std::vector<const DomNode*> DomNode::findAllOfClass(const std::string& name) const
{
    return findAll([&](const DomNode& node) { return node.hasClass(name); });
}

// Returns the first match in document order, or null when there is none.
const DomNode* DomNode::findById(const std::string& id) const
{
    const auto found = findAll([&](const DomNode& node) { return node.attribute("id") == id; });
    return found.empty() ? nullptr : found.front();
}

std::unique_ptr<DomNode> parseDom(const std::string& html)
{
    return Reader(html).document();
}
