/*
 * Turns the JSON text of a scenario into a Scenario, or throws a ScenarioError that says where the
 * problem is. loadDeploymentScenario resolves the configured path, loadScenario reads the file,
 * and parseScenario checks the root object and hands its members to one read function each. Those
 * functions pass a path such as iterate.PayDebit[0] down with each value, so that the Reader
 * checks at the bottom can name the exact place. The first problem ends the reading, and no
 * half-filled Scenario reaches the caller.
 */
#include "payment/simulatorScenario.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "payment/responseJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace payment {

namespace {

// Indexed by the value of OperatorKey, in both directions: a key added to or moved in the
// enumeration needs the same change here, or names and keys no longer match.
constexpr std::string_view keyNames[] = { "Enter", "Escape", "Tab", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "Space", "Backspace", "Delete", "Home", "End", "Up", "Down", "Left", "Right" };

// Reads one JSON value after another, naming the place of each problem the
// way a person finds it in the file: operator[2].key, iterate.PayDebit[0].kind.
class Reader {
public:
    // Never returns, so code after a failed check may rely on what was checked. The root has an
    // empty path, and its message then stands without a prefix.
    [[noreturn]] static void fail(const std::string& path, const std::string& problem)
    {
        throw ScenarioError(path.empty() ? problem : path + ": " + problem);
    }

    // Under the root the name stands alone, without a leading dot: "codes", but "iterate.PayDebit"
    // one level down.
    static std::string member(const std::string& path, std::string_view name)
    {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

    // Indexes count from zero, so operator[2] is the third step.
    static std::string element(const std::string& path, qsizetype index)
    {
        return path + "[" + std::to_string(index) + "]";
    }

    // Gives the object back only if each of its names is among the allowed ones. No name is
    // required here; an absent member is the caller's business.
    static QJsonObject object(
        const QJsonValue& value, const std::string& path, std::initializer_list<std::string_view> allowedNames)
    {
        if (!value.isObject())
            fail(path, "deve ser um objeto");
        const QJsonObject json = value.toObject();
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            const std::string name = utf8Text(entry.key());
            bool known = false;
            std::string list;
            // Runs on after a match, because the same pass collects the allowed names for the
            // error message.
            for (const std::string_view allowed : allowedNames) {
                known = known || name == allowed;
                list += (list.empty() ? "" : ", ") + std::string(allowed);
            }
            if (!known)
                fail(member(path, name), "campo desconhecido (use " + list + ")");
        }
        return json;
    }

    // Qt's conversions return an empty or zero default for a value of the wrong type, so the type
    // is tested first, here and in the functions below. An undefined value fails these tests too.
    static QJsonArray array(const QJsonValue& value, const std::string& path)
    {
        if (!value.isArray())
            fail(path, "deve ser uma lista");
        return value.toArray();
    }

    static std::string text(const QJsonValue& value, const std::string& path)
    {
        if (!value.isString())
            fail(path, "deve ser um texto");
        return utf8Text(value.toString());
    }

    static double number(const QJsonValue& value, const std::string& path)
    {
        if (!value.isDouble())
            fail(path, "deve ser um número");
        return value.toDouble();
    }

    // Integer has to be a signed type, since the upper bound is the negated minimum. For a 32-bit
    // int the accepted range is -2147483648 up to, but not including, 2147483648.
    template <typename Integer> static Integer integer(const QJsonValue& value, const std::string& path)
    {
        // A value that is no number becomes 0.5, which fails the whole-number test below, so one
        // message covers both cases.
        const double number = value.isDouble() ? value.toDouble() : 0.5;
        // The upper bound is exclusive: 2^63 itself is representable as a
        // double but not as a 64-bit integer.
        if (number != std::floor(number) || number < static_cast<double>(std::numeric_limits<Integer>::min())
            || number >= -static_cast<double>(std::numeric_limits<Integer>::min()))
            fail(path, "deve ser um número inteiro");
        // The range check has to come first: converting a double that does not fit the integer
        // type is undefined behaviour.
        return static_cast<Integer>(number);
    }

    static bool boolean(const QJsonValue& value, const std::string& path)
    {
        if (!value.isBool())
            fail(path, "deve ser true ou false");
        return value.toBool();
    }

    // The value of an optional member, or undefined when it is absent.
    static QJsonValue optional(const QJsonObject& json, const char* name) { return json.value(QLatin1String(name)); }
};

// Empty only when the member is absent. An empty text counts as present, and a JSON null is an
// error like any other value that is not a text.
std::optional<std::string> optionalText(const QJsonObject& json, const char* name, const std::string& path)
{
    const QJsonValue value = Reader::optional(json, name);
    if (value.isUndefined())
        return std::nullopt;
    return Reader::text(value, Reader::member(path, name));
}

// For fields where a missing member and an empty text may mean the same.
std::string textOrEmpty(const QJsonObject& json, const char* name, const std::string& path)
{
    return optionalText(json, name, path).value_or(std::string());
}

// An absent member gives 0. The type cannot be deduced from the arguments, so the caller names it,
// as in integerOr<int>.
template <typename Integer> Integer integerOr(const QJsonObject& json, const char* name, const std::string& path)
{
    const QJsonValue value = Reader::optional(json, name);
    return value.isUndefined() ? Integer {} : Reader::integer<Integer>(value, Reader::member(path, name));
}

// Here the member is required: when it is missing, the undefined value fails the text check, so an
// outcome written as {} is reported at its "throw".
std::string throwMessage(const QJsonObject& json, const std::string& path)
{
    return Reader::text(Reader::optional(json, "throw"), Reader::member(path, "throw"));
}

// The result holds a value whenever the function returns, as an unknown name throws; callers
// dereference it without a test.
std::optional<Operation> operationNamed(const std::string& name, const std::string& path)
{
    const std::optional<Operation> operation = operationFromName(name);
    if (!operation)
        Reader::fail(path, "operação desconhecida \"" + name + "\"");
    return operation;
}

// Fills exactly one of code and throwMessage. A failure can be scripted for any operation, a code
// only for one that returns a result code.
ScriptedOutcome readOutcome(Operation operation, const QJsonValue& value, const std::string& path)
{
    ScriptedOutcome outcome;
    if (value.isObject()) {
        outcome.throwMessage = throwMessage(Reader::object(value, path, { "throw" }), path);
    } else if (returnsResultCode(operation)) {
        // Text or 1.5 is caught here so that the message can offer the throw form as well. A whole
        // number too large for an int, such as 3000000000, passes this test and is refused by
        // Reader::integer below.
        if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()))
            Reader::fail(path, "deve ser um código (número inteiro) ou {\"throw\": \"mensagem\"}");
        outcome.code = Reader::integer<int>(value, path);
    } else {
        Reader::fail(
            path, std::string(operationName(operation)) + " não devolve código; use {\"throw\": \"mensagem\"}");
    }
    return outcome;
}

// No field is required: absent texts become empty, while date and value keep the defaults of
// ListItem.
ListItem readListItem(const QJsonValue& value, const std::string& path)
{
    const QJsonObject json = Reader::object(value, path, { "control", "acquirer", "brand", "datetime", "value" });
    ListItem item;
    item.control = textOrEmpty(json, "control", path);
    item.acquirer = textOrEmpty(json, "acquirer", path);
    item.brand = textOrEmpty(json, "brand", path);
    // A date that is present must be readable; it is never dropped in silence for the default one.
    if (const std::optional<std::string> text = optionalText(json, "datetime", path)) {
        const std::optional<std::tm> dateTime = parseDateTime(*text);
        if (!dateTime)
            Reader::fail(
                Reader::member(path, "datetime"), "data e hora inválida \"" + *text + "\" (use AAAA-MM-DDTHH:MM:SS)");
        item.dateTime = *dateTime;
    }
    if (const QJsonValue number = Reader::optional(json, "value"); !number.isUndefined())
        item.value = Reader::number(number, Reader::member(path, "value"));
    return item;
}

// The parts of a response are read independently, so one response may carry several of them, such
// as a message and a list. An absent part is left as IterationResponse starts out, except kind,
// which becomes 0.
ScriptedResponse readResponse(const QJsonValue& value, const std::string& path)
{
    const QJsonObject json = Reader::object(
        value, path, { "kind", "providerWindows", "message", "parameter", "list", "refused", "approved", "throw" });
    ScriptedResponse scripted;
    IterationResponse& response = scripted.response;
    response.kind = integerOr<int>(json, "kind", path);
    if (const QJsonValue windows = Reader::optional(json, "providerWindows"); !windows.isUndefined())
        response.providerWindows = Reader::boolean(windows, Reader::member(path, "providerWindows"));
    if (const std::optional<std::string> text = optionalText(json, "message", path))
        response.message = MessageResponse { *text };
    if (const std::optional<std::string> prompt = optionalText(json, "parameter", path))
        response.parameter = ParameterRequest { *prompt };

    // The presence of "list" is what makes a list request: {} gives one with an empty header and
    // no items.
    if (const QJsonValue list = Reader::optional(json, "list"); !list.isUndefined()) {
        const std::string listPath = Reader::member(path, "list");
        const QJsonObject listJson = Reader::object(list, listPath, { "header", "items" });
        ListRequest request;
        request.header = textOrEmpty(listJson, "header", listPath);
        if (const QJsonValue items = Reader::optional(listJson, "items"); !items.isUndefined()) {
            const std::string itemsPath = Reader::member(listPath, "items");
            const QJsonArray itemArray = Reader::array(items, itemsPath);
            for (qsizetype index = 0; index < itemArray.size(); ++index)
                request.items.push_back(readListItem(itemArray.at(index), Reader::element(itemsPath, index)));
        }
        response.list = std::move(request);
    }

    // An empty object is still a refusal, with code 0 and no reason.
    if (const QJsonValue refused = Reader::optional(json, "refused"); !refused.isUndefined()) {
        const std::string refusedPath = Reader::member(path, "refused");
        const QJsonObject refusedJson = Reader::object(refused, refusedPath, { "code", "reason" });
        response.refused = RefusedResponse { integerOr<int>(refusedJson, "code", refusedPath),
            textOrEmpty(refusedJson, "reason", refusedPath) };
    }

    if (const QJsonValue approved = Reader::optional(json, "approved"); !approved.isUndefined()) {
        const std::string approvedPath = Reader::member(path, "approved");
        const QJsonObject approvedJson = Reader::object(approved, approvedPath,
            { "authorization", "customerReceipt", "establishmentReceipt", "acquirer", "brand", "nsu", "nsuNumber",
                "control", "brandCode" });
        // nsu and nsuNumber are separate fields of the scenario. Neither is derived from the
        // other, so a script that needs both has to give both.
        ApprovedResponse facet;
        facet.authorization = textOrEmpty(approvedJson, "authorization", approvedPath);
        facet.customerReceipt = textOrEmpty(approvedJson, "customerReceipt", approvedPath);
        facet.establishmentReceipt = textOrEmpty(approvedJson, "establishmentReceipt", approvedPath);
        facet.acquirer = textOrEmpty(approvedJson, "acquirer", approvedPath);
        facet.brand = textOrEmpty(approvedJson, "brand", approvedPath);
        facet.nsu = textOrEmpty(approvedJson, "nsu", approvedPath);
        facet.nsuNumber = integerOr<std::int64_t>(approvedJson, "nsuNumber", approvedPath);
        facet.control = textOrEmpty(approvedJson, "control", approvedPath);
        facet.brandCode = integerOr<int>(approvedJson, "brandCode", approvedPath);
        response.approved = std::move(facet);
    }

    // Unlike in "pinpad" and "recharge", "throw" may stand beside other members here; the response
    // read so far is kept along with it.
    scripted.throwMessage = optionalText(json, "throw", path);
    return scripted;
}

// Keeps the order of the file. An empty list is accepted and stays distinct from a missing one,
// which matters in Scenario::responsesFor.
std::vector<ScriptedResponse> readResponses(const QJsonValue& value, const std::string& path)
{
    std::vector<ScriptedResponse> responses;
    const QJsonArray list = Reader::array(value, path);
    for (qsizetype index = 0; index < list.size(); ++index)
        responses.push_back(readResponse(list.at(index), Reader::element(path, index)));
    return responses;
}

// Accepts two forms: a plain list, stored under anyOperation just as {"*": [...]} would be, or an
// object with one list per operation.
void readIterate(const QJsonValue& value, Scenario& scenario)
{
    const std::string path = "iterate";
    if (value.isArray()) {
        scenario.iterate[std::string(anyOperation)] = readResponses(value, path);
        return;
    }
    // Checked here and not by Reader::object, because the names are operations, tested one by one
    // below, and the message should mention both forms.
    if (!value.isObject())
        Reader::fail(path, "deve ser uma lista de respostas ou um objeto com listas por operação");
    const QJsonObject json = value.toObject();
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
        const std::string name = utf8Text(entry.key());
        const std::string entryPath = Reader::member(path, name);
        // "*" is no operation, so it skips the look-up that would refuse it.
        if (name != anyOperation) {
            const std::optional<Operation> operation = operationNamed(name, entryPath);
            // A list under any other operation is refused here, and the message names the
            // operations that can have one.
            if (!startsTransaction(*operation))
                Reader::fail(entryPath,
                    name
                        + " não inicia transação (use CancelPayment, PayDebit, PayCrediario, PayCredit, "
                          "ReprintByControl, ReprintLast ou *)");
        }
        // The name itself is the key, as responsesFor searches by operationName.
        scenario.iterate[name] = readResponses(entry.value(), entryPath);
    }
}

// Either texts by request kind or one failure for the pin-pad, never both.
void readPinpad(const QJsonValue& value, Scenario& scenario)
{
    const std::string path = "pinpad";
    const QJsonObject json = Reader::object(value, path, { "1", "2", "3", "throw" });
    if (json.contains(QLatin1String("throw"))) {
        if (json.size() > 1)
            Reader::fail(path, "\"throw\" não se combina com textos do pinpad");
        scenario.pinpadThrow = throwMessage(json, path);
        return;
    }
    // toInt needs no check: Reader::object let only "1", "2", "3" and "throw" through, and "throw"
    // has returned above. Kinds left out get no entry in the map.
    for (auto entry = json.begin(); entry != json.end(); ++entry)
        scenario.pinpad[entry.key().toInt()] = Reader::text(entry.value(), Reader::member(path, utf8Text(entry.key())));
}

// Order, duplicates and empty texts are kept as written.
std::vector<std::string> readTexts(const QJsonValue& value, const std::string& path)
{
    std::vector<std::string> texts;
    const QJsonArray list = Reader::array(value, path);
    for (qsizetype index = 0; index < list.size(); ++index)
        texts.push_back(Reader::text(list.at(index), Reader::element(path, index)));
    return texts;
}

// The presence of "recharge" is enough to set scenario.recharge, even for {}; approved then keeps
// the default of RechargeResponse and both receipts are empty.
void readRecharge(const QJsonValue& value, Scenario& scenario)
{
    const std::string path = "recharge";
    const QJsonObject json
        = Reader::object(value, path, { "approved", "establishmentReceipt", "customerReceipt", "throw" });
    ScriptedRecharge recharge;
    if (json.contains(QLatin1String("throw"))) {
        // A failure has no response, so any field beside "throw" is reported instead of being
        // ignored.
        if (json.size() > 1)
            Reader::fail(path, "\"throw\" não se combina com os outros campos");
        recharge.throwMessage = throwMessage(json, path);
    } else {
        if (const QJsonValue approved = Reader::optional(json, "approved"); !approved.isUndefined())
            recharge.response.approved = Reader::boolean(approved, Reader::member(path, "approved"));
        recharge.response.establishmentReceipt = textOrEmpty(json, "establishmentReceipt", path);
        recharge.response.customerReceipt = textOrEmpty(json, "customerReceipt", path);
    }
    scenario.recharge = std::move(recharge);
}

// Checks names and types only. Which fields make sense together is not judged here, so a step
// written as {} is accepted.
OperatorStep readStep(const QJsonValue& value, const std::string& path)
{
    const QJsonObject json
        = Reader::object(value, path, { "target", "message", "control", "select", "text", "key", "clear" });
    OperatorStep step;
    // Without a target the field stays empty, which lets the robot tell "none given" from each
    // named one.
    if (const std::optional<std::string> target = optionalText(json, "target", path)) {
        if (*target == "modal")
            step.target = OperatorTarget::Modal;
        else if (*target == "main")
            step.target = OperatorTarget::Main;
        else if (*target == "same")
            step.target = OperatorTarget::Same;
        else if (*target == "progress")
            step.target = OperatorTarget::Progress;
        else
            Reader::fail(Reader::member(path, "target"),
                "alvo desconhecido \"" + *target + "\" (use modal, main, same ou progress)");
    }
    // These stay optional rather than defaulting to empty, so an explicit "" in the scenario can
    // be told from a field left out.
    step.message = optionalText(json, "message", path);
    step.control = optionalText(json, "control", path);
    step.select = optionalText(json, "select", path);
    step.text = optionalText(json, "text", path);
    if (const std::optional<std::string> key = optionalText(json, "key", path)) {
        // Names are compared exactly: "enter" in lower case is an unknown key.
        step.key = operatorKeyFromName(*key);
        if (!step.key)
            Reader::fail(Reader::member(path, "key"),
                "tecla desconhecida \"" + *key
                    + "\" (use Enter, Escape, Tab, F1 a F12, Space, Backspace, Delete, Home, End, Up, Down, Left ou "
                      "Right)");
    }
    if (const QJsonValue clear = Reader::optional(json, "clear"); !clear.isUndefined())
        step.clear = Reader::boolean(clear, Reader::member(path, "clear"));
    return step;
}

// Line and column of a byte offset, counted the way an editor shows them.
std::string place(std::string_view json, qsizetype offset)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t index = 0; index < json.size() && index < static_cast<size_t>(offset); ++index) {
        if (json[index] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(json[index]) & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the
            // two bytes of "ã" move the column by one.
            ++column;
        }
    }
    return "linha " + std::to_string(line) + ", coluna " + std::to_string(column);
}

} // namespace

// The key must be one of the enumerators, as the index is not checked. The view refers to the
// constant table and stays valid.
std::string_view operatorKeyName(OperatorKey key)
{
    return keyNames[static_cast<size_t>(key)];
}

std::optional<OperatorKey> operatorKeyFromName(std::string_view name)
{
    for (size_t index = 0; index < std::size(keyNames); ++index) {
        if (keyNames[index] == name)
            return static_cast<OperatorKey>(index);
    }
    return std::nullopt;
}

// An operation's own list wins over the "*" list even when it is empty; null means the scenario
// has neither. The pointer leads into this Scenario's map, so it must not outlive the Scenario.
const std::vector<ScriptedResponse>* Scenario::responsesFor(Operation operation) const
{
    auto found = iterate.find(operationName(operation));
    if (found == iterate.end())
        found = iterate.find(anyOperation);
    return found == iterate.end() ? nullptr : &found->second;
}

// Members are read in a fixed order, not in that of the file, so with several mistakes the one
// reported need not be the first in the text.
Scenario parseScenario(std::string_view content)
{
    // Editors on Windows like to start a UTF-8 file with a byte order mark.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (content.substr(0, byteOrderMark.size()) == byteOrderMark)
        content.remove_prefix(byteOrderMark.size());

    // fromRawData does not copy the bytes, so content has to stay alive until fromJson returns.
    // The offset of an error counts from after the byte order mark, and place() gets the same
    // shortened text.
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw ScenarioError("JSON inválido na " + place(content, error.offset) + ": " + utf8Text(error.errorString()));
    // A list at the top level is valid JSON and passes the parser, so it is refused separately.
    if (!document.isObject())
        throw ScenarioError("o cenário deve ser um objeto JSON");

    // The empty path stands for the root: an unknown name here is reported as it is, without a
    // prefix.
    const QJsonObject root = Reader::object(document.object(), {},
        { "codes", "iterate", "pinpad", "operators", "products", "recharge", "operator", "stepTimeout" });
    Scenario scenario;

    // The names are operations and not a fixed set, so the object is walked by hand and
    // operationNamed refuses the unknown ones.
    if (const QJsonValue codes = Reader::optional(root, "codes"); !codes.isUndefined()) {
        if (!codes.isObject())
            Reader::fail("codes", "deve ser um objeto");
        const QJsonObject json = codes.toObject();
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            const std::string name = utf8Text(entry.key());
            const std::string path = Reader::member("codes", name);
            // The operation is needed before the value is read, since it decides whether a number
            // is allowed.
            const Operation operation = *operationNamed(name, path);
            scenario.codes[operation] = readOutcome(operation, entry.value(), path);
        }
    }
    if (const QJsonValue iterate = Reader::optional(root, "iterate"); !iterate.isUndefined())
        readIterate(iterate, scenario);
    if (const QJsonValue pinpad = Reader::optional(root, "pinpad"); !pinpad.isUndefined())
        readPinpad(pinpad, scenario);
    // Assigned only when the member is there, so an empty list of operators differs from none
    // given.
    if (const QJsonValue operators = Reader::optional(root, "operators"); !operators.isUndefined())
        scenario.operators = readTexts(operators, "operators");
    // The names of the operators are free: they are not compared with the "operators" list.
    if (const QJsonValue products = Reader::optional(root, "products"); !products.isUndefined()) {
        if (!products.isObject())
            Reader::fail("products", "deve ser um objeto com a lista de produtos de cada operadora");
        const QJsonObject json = products.toObject();
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            const std::string name = utf8Text(entry.key());
            scenario.products[name] = readTexts(entry.value(), Reader::member("products", name));
        }
    }
    if (const QJsonValue recharge = Reader::optional(root, "recharge"); !recharge.isUndefined())
        readRecharge(recharge, scenario);
    if (const QJsonValue steps = Reader::optional(root, "operator"); !steps.isUndefined()) {
        scenario.unattended = true;
        const QJsonArray list = Reader::array(steps, "operator");
        for (qsizetype index = 0; index < list.size(); ++index)
            scenario.operatorSteps.push_back(readStep(list.at(index), Reader::element("operator", index)));
    }
    if (const QJsonValue timeout = Reader::optional(root, "stepTimeout"); !timeout.isUndefined()) {
        // Seconds, fractions allowed; a day at the most, which no test means.
        const double seconds = Reader::number(timeout, "stepTimeout");
        if (!(seconds > 0 && seconds <= 86400))
            Reader::fail("stepTimeout", "deve ser um número de segundos maior que zero e de no máximo 86400");
        // The cast cuts off the fraction, so adding 0.5 rounds to the nearest millisecond: 2.0006
        // seconds become 2001.1 and then 2001.
        scenario.stepTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000 + 0.5));
    }
    return scenario;
}

// Failures to read, find or parse the file all come out as ScenarioError, so a caller has one type
// to catch.
Scenario loadScenario(const std::string& path)
{
    std::optional<std::string> bytes;
    try {
        // An exception means the reading failed; an empty result is treated below as a file that
        // does not exist.
        bytes = readFileBytes(path);
    } catch (const std::exception& failure) {
        throw ScenarioError(failure.what());
    }
    if (!bytes)
        throw ScenarioError("Cenário do simulador não encontrado: \"" + path + "\"");
    // parseScenario knows only the text, so the file name is put in front of its message here,
    // before the place inside the file.
    try {
        return parseScenario(*bytes);
    } catch (const ScenarioError& failure) {
        throw ScenarioError("Cenário do simulador \"" + path + "\" inválido: " + failure.what());
    }
}

// An empty setting stays empty; joined to the folder, it would look like a path to the folder
// itself. No separator is added, so file_configfolder() has to end in one.
std::string scenarioPath(const std::string& setting)
{
    if (setting.empty() || fsPath(setting).is_absolute())
        return setting;
    return file_configfolder() + setting;
}

// Nothing is returned only for an empty setting. A scenario that is named but cannot be read
// throws, so the simulator does not quietly run without it.
std::optional<Scenario> loadDeploymentScenario(const DeploymentSettings& settings)
{
    if (settings.scenario.empty())
        return std::nullopt;
    return loadScenario(scenarioPath(settings.scenario));
}

std::optional<Scenario> loadDeploymentScenario()
{
    // Only the scenario field is filled in, which is the one field the overload above reads.
    DeploymentSettings settings;
    settings.scenario = deploymentScenarioSetting();
    return loadDeploymentScenario(settings);
}

} // namespace payment
