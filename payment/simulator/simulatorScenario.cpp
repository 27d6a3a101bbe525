#include "payment/simulator/simulatorScenario.h"

#include "framework/fileIo.h"
#include "payment/responseJson.h"
#include "payment/strictJson.h"

#include <cmath>

namespace payment {

namespace {

using Reader = StrictJson;

std::optional<std::string> optionalText(const Json& json, const char* name, const std::string& path)
{
    const Json* value = Reader::optional(json, name);
    if (value == nullptr)
        return std::nullopt;
    return Reader::text(*value, Reader::member(path, name));
}

std::string textOrEmpty(const Json& json, const char* name, const std::string& path)
{
    return optionalText(json, name, path).value_or(std::string());
}

template <typename Integer> Integer integerOr(const Json& json, const char* name, const std::string& path)
{
    const Json* value = Reader::optional(json, name);
    return value == nullptr ? Integer {} : Reader::integer<Integer>(*value, Reader::member(path, name));
}

// Of an object known to have a "throw" member.
std::string throwMessage(const Json& json, const std::string& path)
{
    return Reader::text(json.at("throw"), Reader::member(path, "throw"));
}

std::optional<Operation> operationNamed(const std::string& name, const std::string& path)
{
    const std::optional<Operation> operation = operationFromName(name);
    if (!operation)
        Reader::fail(path, "operação desconhecida \"" + name + "\"");
    return operation;
}

ScriptedOutcome readOutcome(Operation operation, const Json& value, const std::string& path)
{
    ScriptedOutcome outcome;
    if (value.is_object()) {
        outcome.throwMessage = throwMessage(Reader::object(value, path, { "throw" }), path);
    } else if (returnsResultCode(operation)) {
        if (!value.is_number() || value.get<double>() != std::floor(value.get<double>()))
            Reader::fail(path, "deve ser um código (número inteiro) ou {\"throw\": \"mensagem\"}");
        outcome.code = Reader::integer<int>(value, path);
    } else {
        Reader::fail(
            path, std::string(operationName(operation)) + " não devolve código; use {\"throw\": \"mensagem\"}");
    }
    return outcome;
}

ListItem readListItem(const Json& value, const std::string& path)
{
    const Json& json = Reader::object(value, path, { "control", "acquirer", "brand", "datetime", "value" });
    ListItem item;
    item.control = textOrEmpty(json, "control", path);
    item.acquirer = textOrEmpty(json, "acquirer", path);
    item.brand = textOrEmpty(json, "brand", path);
    if (const std::optional<std::string> text = optionalText(json, "datetime", path)) {
        const std::optional<std::tm> dateTime = parseDateTime(*text);
        if (!dateTime)
            Reader::fail(
                Reader::member(path, "datetime"), "data e hora inválida \"" + *text + "\" (use AAAA-MM-DDTHH:MM:SS)");
        item.dateTime = *dateTime;
    }
    if (const Json* number = Reader::optional(json, "value"))
        item.value = Reader::number(*number, Reader::member(path, "value"));
    return item;
}

ScriptedResponse readResponse(const Json& value, const std::string& path)
{
    const Json& json = Reader::object(
        value, path, { "kind", "providerWindows", "message", "parameter", "list", "refused", "approved", "throw" });
    ScriptedResponse scripted;
    IterationResponse& response = scripted.response;
    response.kind = integerOr<int>(json, "kind", path);
    if (const Json* windows = Reader::optional(json, "providerWindows"))
        response.providerWindows = Reader::boolean(*windows, Reader::member(path, "providerWindows"));
    if (const std::optional<std::string> text = optionalText(json, "message", path))
        response.message = MessageResponse { *text };
    if (const std::optional<std::string> prompt = optionalText(json, "parameter", path))
        response.parameter = ParameterRequest { *prompt };

    if (const Json* list = Reader::optional(json, "list")) {
        const std::string listPath = Reader::member(path, "list");
        const Json& listJson = Reader::object(*list, listPath, { "header", "items" });
        ListRequest request;
        request.header = textOrEmpty(listJson, "header", listPath);
        if (const Json* items = Reader::optional(listJson, "items")) {
            const std::string itemsPath = Reader::member(listPath, "items");
            const Json& itemArray = Reader::array(*items, itemsPath);
            for (std::size_t index = 0; index < itemArray.size(); ++index)
                request.items.push_back(readListItem(itemArray[index], Reader::element(itemsPath, index)));
        }
        response.list = std::move(request);
    }

    if (const Json* refused = Reader::optional(json, "refused")) {
        const std::string refusedPath = Reader::member(path, "refused");
        const Json& refusedJson = Reader::object(*refused, refusedPath, { "code", "reason" });
        response.refused = RefusedResponse { integerOr<int>(refusedJson, "code", refusedPath),
            textOrEmpty(refusedJson, "reason", refusedPath) };
    }

    if (const Json* approved = Reader::optional(json, "approved")) {
        const std::string approvedPath = Reader::member(path, "approved");
        const Json& approvedJson = Reader::object(*approved, approvedPath,
            { "authorization", "customerReceipt", "establishmentReceipt", "acquirer", "brand", "nsu", "nsuNumber",
                "control", "brandCode" });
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

    scripted.throwMessage = optionalText(json, "throw", path);
    return scripted;
}

std::vector<ScriptedResponse> readResponses(const Json& value, const std::string& path)
{
    std::vector<ScriptedResponse> responses;
    const Json& list = Reader::array(value, path);
    for (std::size_t index = 0; index < list.size(); ++index)
        responses.push_back(readResponse(list[index], Reader::element(path, index)));
    return responses;
}

void readIterate(const Json& value, Scenario& scenario)
{
    const std::string path = "iterate";
    if (value.is_array()) {
        scenario.iterate[std::string(anyOperation)] = readResponses(value, path);
        return;
    }
    if (!value.is_object())
        Reader::fail(path, "deve ser uma lista de respostas ou um objeto com listas por operação");
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        const std::string& name = entry.key();
        const std::string entryPath = Reader::member(path, name);
        if (name != anyOperation) {
            const std::optional<Operation> operation = operationNamed(name, entryPath);
            if (!startsTransaction(*operation))
                Reader::fail(entryPath,
                    name
                        + " não inicia transação (use CancelPayment, PayDebit, PayCrediario, PayCredit, "
                          "ReprintByControl, ReprintLast ou *)");
        }
        scenario.iterate[name] = readResponses(entry.value(), entryPath);
    }
}

void readPinpad(const Json& value, Scenario& scenario)
{
    const std::string path = "pinpad";
    const Json& json = Reader::object(value, path, { "1", "2", "3", "throw" });
    if (json.contains("throw")) {
        if (json.size() > 1)
            Reader::fail(path, "\"throw\" não se combina com textos do pinpad");
        scenario.pinpadThrow = throwMessage(json, path);
        return;
    }
    for (auto entry = json.begin(); entry != json.end(); ++entry)
        scenario.pinpad[std::stoi(entry.key())] = Reader::text(entry.value(), Reader::member(path, entry.key()));
}

std::vector<std::string> readTexts(const Json& value, const std::string& path)
{
    std::vector<std::string> texts;
    const Json& list = Reader::array(value, path);
    for (std::size_t index = 0; index < list.size(); ++index)
        texts.push_back(Reader::text(list[index], Reader::element(path, index)));
    return texts;
}

void readRecharge(const Json& value, Scenario& scenario)
{
    const std::string path = "recharge";
    const Json& json = Reader::object(value, path, { "approved", "establishmentReceipt", "customerReceipt", "throw" });
    ScriptedRecharge recharge;
    if (json.contains("throw")) {
        if (json.size() > 1)
            Reader::fail(path, "\"throw\" não se combina com os outros campos");
        recharge.throwMessage = throwMessage(json, path);
    } else {
        if (const Json* approved = Reader::optional(json, "approved"))
            recharge.response.approved = Reader::boolean(*approved, Reader::member(path, "approved"));
        recharge.response.establishmentReceipt = textOrEmpty(json, "establishmentReceipt", path);
        recharge.response.customerReceipt = textOrEmpty(json, "customerReceipt", path);
    }
    scenario.recharge = std::move(recharge);
}

Scenario readScenario(std::string_view content)
{
    const Json document = parseStrictJson(content);
    if (!document.is_object())
        throw ScenarioError("o cenário deve ser um objeto JSON");

    const Json& root = Reader::object(document, {},
        { "codes", "iterate", "pinpad", "operators", "products", "recharge", "operator", "stepTimeout", "stepPause" });
    Scenario scenario;

    if (const Json* codes = Reader::optional(root, "codes")) {
        if (!codes->is_object())
            Reader::fail("codes", "deve ser um objeto");
        for (auto entry = codes->begin(); entry != codes->end(); ++entry) {
            const std::string& name = entry.key();
            const std::string path = Reader::member("codes", name);
            const Operation operation = *operationNamed(name, path);
            scenario.codes[operation] = readOutcome(operation, entry.value(), path);
        }
    }
    if (const Json* iterate = Reader::optional(root, "iterate"))
        readIterate(*iterate, scenario);
    if (const Json* pinpad = Reader::optional(root, "pinpad"))
        readPinpad(*pinpad, scenario);
    if (const Json* operators = Reader::optional(root, "operators"))
        scenario.operators = readTexts(*operators, "operators");
    if (const Json* products = Reader::optional(root, "products")) {
        if (!products->is_object())
            Reader::fail("products", "deve ser um objeto com a lista de produtos de cada operadora");
        for (auto entry = products->begin(); entry != products->end(); ++entry) {
            const std::string& name = entry.key();
            scenario.products[name] = readTexts(entry.value(), Reader::member("products", name));
        }
    }
    if (const Json* recharge = Reader::optional(root, "recharge"))
        readRecharge(*recharge, scenario);
    OperatorScript robot = readOperatorScript(root);
    scenario.operatorSteps = std::move(robot.steps);
    scenario.unattended = robot.unattended;
    scenario.stepTimeout = robot.stepTimeout;
    return scenario;
}

} // namespace

const std::vector<ScriptedResponse>* Scenario::responsesFor(Operation operation) const
{
    auto found = iterate.find(operationName(operation));
    if (found == iterate.end())
        found = iterate.find(anyOperation);
    return found == iterate.end() ? nullptr : &found->second;
}

Scenario parseScenario(std::string_view content)
{
    try {
        return readScenario(content);
    } catch (const StrictJsonError& failure) {
        throw ScenarioError(failure.what());
    }
}

Scenario loadScenario(const std::string& path)
{
    std::optional<std::string> bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const std::exception& failure) {
        throw ScenarioError(failure.what());
    }
    if (!bytes)
        throw ScenarioError("Cenário do simulador não encontrado: \"" + path + "\"");
    try {
        return parseScenario(*bytes);
    } catch (const ScenarioError& failure) {
        throw ScenarioError("Cenário do simulador \"" + path + "\" inválido: " + failure.what());
    }
}

std::optional<Scenario> loadDeploymentScenario(const DeploymentSettings& settings)
{
    if (settings.scenario.empty())
        return std::nullopt;
    return loadScenario(scenarioPath(settings.scenario));
}

std::optional<Scenario> loadDeploymentScenario()
{
    DeploymentSettings settings;
    settings.scenario = deploymentScenarioSetting();
    return loadDeploymentScenario(settings);
}

} // namespace payment
