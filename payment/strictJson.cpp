/*
 * Parses JSON through nlohmann's event interface into a document of its own making, then offers
 * the checks that readers run on the result. parseStrictJson feeds StrictDocumentBuilder, where
 * events fill a slot in the innermost open container or open or close one. Readers then walk the
 * document with StrictJson's functions, handing on a path that member and element extend step by
 * step, so that fail can name the place.
 */
#include "payment/strictJson.h"

#include <utility>
#include <vector>

namespace payment {

namespace {

// Builds the document as the parser reads it, so that a member given twice
// is seen with its place: the parser's own document keeps the last one.
class StrictDocumentBuilder {
public:
    explicit StrictDocumentBuilder(std::string_view content)
        : content_(content)
    {
    }

    Json take() { return std::move(root_); }

    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name)
    {
        Open& object = open_.back();
        // Checked before the value arrives, since slot would overwrite the first one. In
        // {"x":{"a":1,"a":2}} the second a fails as x.a.
        if (object.value->contains(name))
            StrictJson::fail(StrictJson::member(object.path, name), "campo repetido");
        object.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        // The parser counts the byte it stopped at; the place is that byte's.
        throw StrictJsonError("JSON inválido na " + jsonPlace(content_, position > 0 ? position - 1 : 0) + ": "
            + problemOf(error.what()));
    }

private:
    // A container whose end has not been read yet. value points into the tree under root_, and
    // key, used for objects only, is the name read last, whose value goes in next.
    struct Open {
        Json* value;
        std::string path;
        std::string key;
    };

    // The parser's explanation without its own prefixes: the place is ours.
    static std::string problemOf(std::string_view what)
    {
        if (const std::size_t tag = what.find("] "); tag != std::string_view::npos)
            what.remove_prefix(tag + 2);
        if (what.starts_with("parse error")) {
            if (const std::size_t place = what.find(": "); place != std::string_view::npos)
                what.remove_prefix(place + 2);
        }
        return std::string(what);
    }

    // Where the next value goes, with its path.
    std::pair<Json*, std::string> slot()
    {
        if (open_.empty())
            return { &root_, std::string() };
        Open& container = open_.back();
        if (container.value->is_array()) {
            // The size before the append is the new element's index: the third value of list gets
            // the path list[2].
            const std::size_t index = container.value->size();
            container.value->push_back(Json());
            return { &container.value->back(), StrictJson::element(container.path, index) };
        }
        return { &(*container.value)[container.key], StrictJson::member(container.path, container.key) };
    }

    bool add(Json value)
    {
        *slot().first = std::move(value);
        return true;
    }

    bool open(Json empty)
    {
        auto [place, path] = slot();
        *place = std::move(empty);
        open_.push_back({ place, std::move(path), {} });
        return true;
    }

    bool close()
    {
        open_.pop_back();
        return true;
    }

    // Read only to place a syntax error; the text must outlive the builder.
    std::string_view content_;
    Json root_;
    // Elements of an array are appended only while it is the innermost open
    // container, so the pointers to the containers still open stay valid.
    std::vector<Open> open_;
};

} // namespace

Json parseStrictJson(std::string_view content)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (content.substr(0, byteOrderMark.size()) == byteOrderMark)
        content.remove_prefix(byteOrderMark.size());

    // Built after the mark is cut off, so that the parser's byte positions and content_ start at
    // the same byte.
    StrictDocumentBuilder builder(content);
    // The result can be ignored because parse_error throws instead of returning false. Text after
    // the first complete value is a syntax error too.
    Json::sax_parse(content.begin(), content.end(), &builder);
    return builder.take();
}

std::string jsonPlace(std::string_view json, std::size_t offset)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t index = 0; index < json.size() && index < offset; ++index) {
        if (json[index] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(json[index]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "linha " + std::to_string(line) + ", coluna " + std::to_string(column);
}

void StrictJson::fail(const std::string& path, const std::string& problem)
{
    throw StrictJsonError(path.empty() ? problem : path + ": " + problem);
}

std::string StrictJson::member(const std::string& path, std::string_view name)
{
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string StrictJson::element(const std::string& path, std::size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// Gives back the value it was passed, which must outlive the reference. Only unknown names are
// rejected; a missing one is for the caller to notice.
const Json& StrictJson::object(
    const Json& value, const std::string& path, std::initializer_list<std::string_view> allowedNames)
{
    if (!value.is_object())
        fail(path, "deve ser um objeto");
    for (const auto& entry : value.items()) {
        const std::string& name = entry.key();
        bool known = false;
        std::string list;
        for (const std::string_view allowed : allowedNames) {
            known = known || name == allowed;
            list += (list.empty() ? "" : ", ") + std::string(allowed);
        }
        if (!known)
            fail(member(path, name), "campo desconhecido (use " + list + ")");
    }
    return value;
}

const Json& StrictJson::array(const Json& value, const std::string& path)
{
    if (!value.is_array())
        fail(path, "deve ser uma lista");
    return value;
}

std::string StrictJson::text(const Json& value, const std::string& path)
{
    // Tested first, because get on another type would throw nlohmann's own error, without the
    // path.
    if (!value.is_string())
        fail(path, "deve ser um texto");
    return value.get<std::string>();
}

double StrictJson::number(const Json& value, const std::string& path)
{
    if (!value.is_number())
        fail(path, "deve ser um número");
    return value.get<double>();
}

bool StrictJson::boolean(const Json& value, const std::string& path)
{
    // Nothing is converted: 1 and "true" are errors.
    if (!value.is_boolean())
        fail(path, "deve ser true ou false");
    return value.get<bool>();
}

const Json* StrictJson::optional(const Json& json, const char* name)
{
    const auto found = json.find(name);
    // A member given as null is present: the result points to a null value, which the type checks
    // then refuse. The pointer is valid only as long as json keeps that member.
    return found == json.end() ? nullptr : &*found;
}

} // namespace payment
