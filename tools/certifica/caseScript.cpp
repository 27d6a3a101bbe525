/*
 * Reads the JSON scripts of certification cases into CaseScript objects, refusing a malformed one
 * with a message that names the place of the error. Parsing goes down from script to case, step,
 * peer part and expectation, and each reader passes its path on to the next. Expectations are
 * checked while loading but stay in the case as JSON, because a peer may override single keys of
 * them. expectationFor() merges the two and turns them into a typed Expectation, once for
 * validation and again when the step is judged.
 */
#include "tools/certifica/caseScript.h"

#include "payment/strictJson.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace certifica {

namespace {

using payment::Json;
using Reader = payment::StrictJson;

// Reads a list of strings; a wrong item is reported under its own index rather than under the
// list.
std::vector<std::string> texts(const Json& value, const std::string& path)
{
    std::vector<std::string> read;
    const Json& list = Reader::array(value, path);
    for (size_t index = 0; index < list.size(); ++index)
        read.push_back(Reader::text(list[index], Reader::element(path, index)));
    return read;
}

// Keeps three states apart for "resultado" and "mensagem": a missing key leaves the outer optional
// empty, null fills it with an empty inner one, and a value fills both.
Expectation readExpectation(const Json& value, const std::string& path)
{
    const Json& json = Reader::object(
        value, path, { "resultado", "mensagem", "vias", "viasContem", "falhas", "chamadas", "semChamadas" });
    Expectation expected;
    if (const Json* result = Reader::optional(json, "resultado")) {
        const std::string at = Reader::member(path, "resultado");
        if (result->is_null()) {
            // emplace() is needed: assigning std::nullopt would empty the outer optional, and
            // "there must be no result" would read like a key that was not given.
            expected.result.emplace(std::nullopt);
        } else {
            std::map<std::string, std::string> keys;
            // The keys of a result are free, so there is no fixed list of names to hand to
            // Reader::object() and only the kind of value is tested.
            if (!result->is_object())
                Reader::fail(at, "deve ser um objeto ou null");
            for (const auto& [key, text] : result->items())
                keys[key] = Reader::text(text, Reader::member(at, key));
            expected.result.emplace(std::move(keys));
        }
    }
    if (const Json* message = Reader::optional(json, "mensagem")) {
        if (message->is_null())
            expected.message.emplace(std::nullopt);
        else
            expected.message.emplace(texts(*message, Reader::member(path, "mensagem")));
    }
    if (const Json* receipts = Reader::optional(json, "vias"))
        expected.receipts = Reader::integer<int>(*receipts, Reader::member(path, "vias"));
    if (const Json* receiptTexts = Reader::optional(json, "viasContem"))
        expected.receiptTexts = texts(*receiptTexts, Reader::member(path, "viasContem"));
    if (const Json* failed = Reader::optional(json, "falhas"))
        expected.failedJobs = Reader::integer<int>(*failed, Reader::member(path, "falhas"));
    if (const Json* calls = Reader::optional(json, "chamadas"))
        expected.calls = texts(*calls, Reader::member(path, "chamadas"));
    if (const Json* absent = Reader::optional(json, "semChamadas"))
        expected.absentCalls = texts(*absent, Reader::member(path, "semChamadas"));
    return expected;
}

CaseStep readStep(const Json& value, const std::string& path)
{
    const Json& json
        = Reader::object(value, path, { "comando", "operador", "tempoPasso", "impressora", "desligar", "espera" });
    CaseStep step;
    const Json* command = Reader::optional(json, "comando");
    // The pointer is dereferenced right after this test, so the code relies on fail() not
    // returning.
    if (!command)
        Reader::fail(path, "falta \"comando\"");
    step.command = texts(*command, Reader::member(path, "comando"));
    if (step.command.empty())
        Reader::fail(Reader::member(path, "comando"), "não pode ser vazio");
    if (const Json* steps = Reader::optional(json, "operador")) {
        // Only being an array is checked here. The steps are kept as JSON, and runCase() puts them
        // unchanged into the scenario's "operator".
        Reader::array(*steps, Reader::member(path, "operador"));
        step.operatorSteps = *steps;
    }
    if (const Json* timeout = Reader::optional(json, "tempoPasso"))
        step.stepTimeout = Reader::number(*timeout, Reader::member(path, "tempoPasso"));
    if (const Json* plan = Reader::optional(json, "impressora")) {
        const std::string at = Reader::member(path, "impressora");
        // One entry per print job, in order: ["ok", "falha"] becomes true, false.
        for (const std::string& fate : texts(*plan, at)) {
            if (fate != "ok" && fate != "falha")
                Reader::fail(at, "cada trabalho é \"ok\" ou \"falha\"");
            step.printPlan.push_back(fate == "ok");
        }
    }
    if (const Json* powerOff = Reader::optional(json, "desligar")) {
        if (Reader::text(*powerOff, Reader::member(path, "desligar")) != "aprovacao")
            Reader::fail(Reader::member(path, "desligar"), "o único momento conhecido é \"aprovacao\"");
        step.powerOffAtApproval = true;
    }
    if (const Json* expected = Reader::optional(json, "espera")) {
        // Read only to find errors at this step's path, and the outcome is dropped. The JSON
        // itself is kept, since overrides are merged by key before the final reading.
        readExpectation(*expected, Reader::member(path, "espera"));
        step.expected = *expected;
    } else {
        // An empty object is a valid expectation without demands, and a peer's overrides can still
        // be merged into it.
        step.expected = Json::object();
    }
    return step;
}

PeerPart readPeer(const Json& value, const std::string& path, size_t steps)
{
    const Json& json = Reader::object(value, path, { "cenario", "roteiro", "viu", "espera" });
    PeerPart part;
    if (const Json* scenario = Reader::optional(json, "cenario")) {
        // Called for its check of the names; the values under them are taken over as they are.
        Reader::object(*scenario, Reader::member(path, "cenario"),
            { "codes", "iterate", "pinpad", "operators", "products", "recharge" });
        part.scenario = *scenario;
    }
    if (const Json* script = Reader::optional(json, "roteiro")) {
        if (!script->is_object())
            Reader::fail(Reader::member(path, "roteiro"), "deve ser um objeto");
        part.script = *script;
    }
    if (const Json* seen = Reader::optional(json, "viu"))
        part.seen = texts(*seen, Reader::member(path, "viu"));
    if (const Json* overrides = Reader::optional(json, "espera")) {
        const std::string at = Reader::member(path, "espera");
        const Json& list = Reader::array(*overrides, at);
        // A shorter list is allowed: with three steps and one item, only the first step is
        // overridden.
        if (list.size() > steps)
            Reader::fail(at, "tem mais itens que o caso tem passos");
        for (size_t index = 0; index < list.size(); ++index) {
            // Only the names are checked at this point. The values are read in parseCaseScript(),
            // after merging with the step they belong to.
            Reader::object(list[index], Reader::element(at, index),
                { "resultado", "mensagem", "vias", "viasContem", "falhas", "chamadas", "semChamadas" });
            part.expectedOverrides.push_back(list[index]);
        }
    }
    return part;
}

CertificationCase readCase(const Json& value, const std::string& path)
{
    const Json& json = Reader::object(value, path, { "id", "titulo", "pedido", "assistido", "passos", "pares" });
    CertificationCase item;
    // Returns a reference into the parsed document, so it is good only while that document lives;
    // the texts are copied out of it at once.
    const auto required = [&](const char* name) -> const Json& {
        const Json* member = Reader::optional(json, name);
        if (!member)
            Reader::fail(path, std::string("falta \"") + name + "\"");
        return *member;
    };
    item.id = Reader::text(required("id"), Reader::member(path, "id"));
    item.title = Reader::text(required("titulo"), Reader::member(path, "titulo"));
    item.asked = Reader::text(required("pedido"), Reader::member(path, "pedido"));
    if (const Json* assisted = Reader::optional(json, "assistido"))
        item.assisted = Reader::text(*assisted, Reader::member(path, "assistido"));
    const std::string stepsPath = Reader::member(path, "passos");
    const Json& steps = Reader::array(required("passos"), stepsPath);
    if (steps.empty())
        Reader::fail(stepsPath, "o caso precisa de ao menos um passo");
    // The steps must be read before the peers, because readPeer() is given their number.
    for (size_t index = 0; index < steps.size(); ++index)
        item.steps.push_back(readStep(steps[index], Reader::element(stepsPath, index)));
    if (const Json* peers = Reader::optional(json, "pares")) {
        const std::string at = Reader::member(path, "pares");
        Reader::object(*peers, at, { "simulador", "tefdial", "clisitef" });
        for (const auto& [name, part] : peers->items())
            item.peers[name] = readPeer(part, Reader::member(at, name), item.steps.size());
    }
    return item;
}

} // namespace

// Any error of the strict reader, from bad JSON to an unknown name, is rethrown as a
// CaseScriptError that names the file. The script is returned whole or not at all.
CaseScript parseCaseScript(const std::string& content, const std::string& file)
{
    try {
        const Json document = payment::parseStrictJson(content);
        const Json& json = Reader::object(document, "", { "roteiro", "casos" });
        CaseScript script;
        script.file = file;
        const Json* title = Reader::optional(json, "roteiro");
        if (!title)
            Reader::fail("", "falta \"roteiro\", o título do roteiro");
        script.title = Reader::text(*title, "roteiro");
        const Json* cases = Reader::optional(json, "casos");
        if (!cases)
            Reader::fail("", "falta \"casos\"");
        const Json& list = Reader::array(*cases, "casos");
        std::set<std::string> ids;
        for (size_t index = 0; index < list.size(); ++index) {
            const std::string at = Reader::element("casos", index);
            CertificationCase item = readCase(list[index], at);
            // insert() reports false for an id already present, so the error points at the second
            // of the two cases. The ids are compared within this script only.
            if (!ids.insert(item.id).second)
                Reader::fail(Reader::member(at, "id"), "\"" + item.id + "\" já é de outro caso");
            // Every peer's overrides must make a valid expectation.
            for (const auto& [peer, part] : item.peers)
                for (size_t step = 0; step < item.steps.size(); ++step)
                    expectationFor(item, step, peer);
            // Moved last, since the checks above still use the case.
            script.cases.push_back(std::move(item));
        }
        return script;
    } catch (const payment::StrictJsonError& failure) {
        throw CaseScriptError("O roteiro " + file + " não pode ser usado: " + failure.what());
    }
}

CaseScript loadCaseScript(const std::string& path)
{
    // Opened as binary so that the parser gets the bytes without line-end translation.
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw CaseScriptError("O roteiro " + path + " não pode ser lido.");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return parseCaseScript(content, path);
}

// Merges a step's expectation with the peer's override for it; steps count from 0, and a step
// beyond the case throws. A peer without a part, or an empty name, gets the step's own
// expectation.
Expectation expectationFor(const CertificationCase& item, size_t step, const std::string& peer)
{
    // A copy, so the merge leaves the case untouched for the other peers.
    Json merged = item.steps.at(step).expected;
    const auto part = item.peers.find(peer);
    // An override replaces a whole top-level key and leaves the others: {"vias": 2, "falhas": 0}
    // with {"vias": 1} gives one receipt and still no failures. Lists and objects are replaced,
    // not joined.
    if (part != item.peers.end() && step < part->second.expectedOverrides.size())
        for (const auto& [name, value] : part->second.expectedOverrides[step].items())
            merged[name] = value;
    return readExpectation(merged, "passos[" + std::to_string(step) + "].espera");
}

} // namespace certifica
