#include "standInJson.h"

#include <stdexcept>

const StandInJson* StandInJson::member(std::string_view name) const
{
    for (const auto& [key, value] : members) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

namespace {

// Deep enough for any script; a runaway nesting must not exhaust the stack of
// the PDV that loaded us.
constexpr int maximumDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    StandInJson document()
    {
        StandInJson value = parseValue(0);
        skipSpace();
        if (position_ != text_.size()) {
            fail("texto depois do fim do documento");
        }
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("JSON inválido na posição " + std::to_string(position_) + ": " + what);
    }

    void skipSpace()
    {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++position_;
        }
    }

    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

    void expectWord(std::string_view word)
    {
        if (text_.substr(position_, word.size()) != word) {
            fail("valor desconhecido");
        }
        position_ += word.size();
    }

    StandInJson parseValue(int depth)
    {
        if (depth > maximumDepth) {
            fail("aninhamento profundo demais");
        }
        skipSpace();
        StandInJson value;
        switch (peek()) {
        case '{':
            value.kind = StandInJson::Kind::Object;
            parseObject(value, depth);
            break;
        case '[':
            value.kind = StandInJson::Kind::List;
            parseList(value, depth);
            break;
        case '"':
            value.kind = StandInJson::Kind::Text;
            value.text = parseText();
            break;
        case 't':
            expectWord("true");
            value.kind = StandInJson::Kind::Boolean;
            value.boolean = true;
            break;
        case 'f':
            expectWord("false");
            value.kind = StandInJson::Kind::Boolean;
            break;
        case 'n':
            expectWord("null");
            break;
        default:
            value.kind = StandInJson::Kind::Number;
            value.number = parseNumber();
            break;
        }
        return value;
    }

    void parseObject(StandInJson& value, int depth)
    {
        ++position_;
        skipSpace();
        if (peek() == '}') {
            ++position_;
            return;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') {
                fail("esperava o nome de um membro");
            }
            std::string key = parseText();
            skipSpace();
            if (peek() != ':') {
                fail("esperava ':'");
            }
            ++position_;
            value.members.emplace_back(std::move(key), parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            if (peek() == '}') {
                ++position_;
                return;
            }
            fail("esperava ',' ou '}'");
        }
    }

    void parseList(StandInJson& value, int depth)
    {
        ++position_;
        skipSpace();
        if (peek() == ']') {
            ++position_;
            return;
        }
        for (;;) {
            value.items.push_back(parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            if (peek() == ']') {
                ++position_;
                return;
            }
            fail("esperava ',' ou ']'");
        }
    }

    long long parseNumber()
    {
        const size_t start = position_;
        if (peek() == '-') {
            ++position_;
        }
        if (peek() < '0' || peek() > '9') {
            fail("valor desconhecido");
        }
        if (peek() == '0' && position_ + 1 < text_.size() && text_[position_ + 1] >= '0'
            && text_[position_ + 1] <= '9') {
            fail("número com zero à esquerda");
        }
        long long magnitude = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (magnitude > 100000000000000LL) {
                fail("número grande demais");
            }
            magnitude = magnitude * 10 + (peek() - '0');
            ++position_;
        }
        if (peek() == '.' || peek() == 'e' || peek() == 'E') {
            fail("só números inteiros");
        }
        return text_[start] == '-' ? -magnitude : magnitude;
    }

    unsigned hexQuad()
    {
        if (position_ + 4 > text_.size()) {
            fail("escape \\u incompleto");
        }
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[position_++];
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                fail("escape \\u inválido");
            }
        }
        return code;
    }

    static void appendUtf8(std::string& out, unsigned code)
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

    std::string parseText()
    {
        ++position_;
        std::string out;
        for (;;) {
            if (position_ >= text_.size()) {
                fail("texto sem aspas de fim");
            }
            const char c = text_[position_++];
            if (c == '"') {
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("caractere de controle num texto");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (position_ >= text_.size()) {
                fail("escape incompleto");
            }
            const char escape = text_[position_++];
            switch (escape) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = hexQuad();
                if (code >= 0xD800 && code < 0xDC00) {
                    if (text_.substr(position_, 2) != "\\u") {
                        fail("par substituto incompleto");
                    }
                    position_ += 2;
                    const unsigned low = hexQuad();
                    if (low < 0xDC00 || low >= 0xE000) {
                        fail("par substituto inválido");
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    fail("par substituto inválido");
                }
                appendUtf8(out, code);
                break;
            }
            default:
                fail("escape desconhecido");
            }
        }
    }

    std::string_view text_;
    size_t position_ = 0;
};

} // namespace

StandInJson standin_json_parse(std::string_view text)
{
    return Parser(text).document();
}
