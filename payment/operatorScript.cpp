/*
 * Turns the robot's members of a scenario into an OperatorScript, checking names and ranges on the
 * way. Control runs from loadDeploymentOperatorScript, which finds and parses the file, to
 * readOperatorScript and from there to readStep for each element of the list. The JSON path is
 * handed down with the values, so that a failure can name the place it was found. Nothing is kept
 * between calls.
 */
#include "payment/operatorScript.h"

#include "framework/fileIo.h"
#include "payment/deploymentSettings.h"
#include "payment/strictJson.h"

namespace payment {

namespace {

// Indexed by the value of OperatorKey, so the order here must be that of the enumeration: "F1"
// stands at index 3 and OperatorKey::F1 has the value 3. A key added to one must be added to the
// other at the same position.
constexpr std::string_view keyNames[] = { "Enter", "Escape", "Tab", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "Space", "Backspace", "Delete", "Home", "End", "Up", "Down", "Left", "Right" };

std::optional<std::string> optionalText(const Json& json, const char* name, const std::string& path)
{
    const Json* value = StrictJson::optional(json, name);
    if (value == nullptr)
        return std::nullopt;
    return StrictJson::text(*value, StrictJson::member(path, name));
}

OperatorStep readStep(const Json& value, const std::string& path)
{
    // The names listed are the seven members read below; a new member needs both its name here and
    // its reading there.
    const Json& json
        = StrictJson::object(value, path, { "target", "message", "control", "select", "text", "key", "clear" });
    OperatorStep step;
    // Without a "target" the field stays empty, which the robot can tell from each of the four
    // named targets.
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
            StrictJson::fail(StrictJson::member(path, "target"),
                "alvo desconhecido \"" + *target + "\" (use modal, main, same ou progress)");
    }
    step.message = optionalText(json, "message", path);
    step.control = optionalText(json, "control", path);
    step.select = optionalText(json, "select", path);
    step.text = optionalText(json, "text", path);
    if (const std::optional<std::string> key = optionalText(json, "key", path)) {
        // The lookup gives nothing for an unknown name, the same state as a step without a key, so
        // it has to be refused here or the mistake would pass unnoticed.
        step.key = operatorKeyFromName(*key);
        if (!step.key)
            StrictJson::fail(StrictJson::member(path, "key"),
                "tecla desconhecida \"" + *key
                    + "\" (use Enter, Escape, Tab, F1 a F12, Space, Backspace, Delete, Home, End, Up, Down, Left ou "
                      "Right)");
    }
    if (const Json* clear = StrictJson::optional(json, "clear"))
        step.clear = StrictJson::boolean(*clear, StrictJson::member(path, "clear"));
    return step;
}

} // namespace

// Indexes the table without a range check: the key must be one of the enumerators.
std::string_view operatorKeyName(OperatorKey key)
{
    return keyNames[static_cast<size_t>(key)];
}

// Compares whole names, case included: "F10" is found at index 12, "f10" gives nothing.
std::optional<OperatorKey> operatorKeyFromName(std::string_view name)
{
    for (size_t index = 0; index < std::size(keyNames); ++index) {
        if (keyNames[index] == name)
            return static_cast<OperatorKey>(index);
    }
    return std::nullopt;
}

OperatorScript readOperatorScript(const Json& scenario)
{
    OperatorScript script;
    if (const Json* steps = StrictJson::optional(scenario, "operator")) {
        // Set by the presence of the list, so an empty one gives unattended with no steps.
        script.unattended = true;
        const Json& list = StrictJson::array(*steps, "operator");
        for (std::size_t index = 0; index < list.size(); ++index)
            script.steps.push_back(readStep(list[index], StrictJson::element("operator", index)));
    }
    if (const Json* timeout = StrictJson::optional(scenario, "stepTimeout")) {
        // Seconds, fractions allowed; a day at the most, which no test means.
        const double seconds = StrictJson::number(*timeout, "stepTimeout");
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(seconds > 0 && seconds <= 86400))
            StrictJson::fail("stepTimeout", "deve ser um número de segundos maior que zero e de no máximo 86400");
        // The cast drops the fraction, so adding 0.5 rounds to the nearest millisecond: 1.2346 s
        // becomes 1235.1 and then 1235.
        script.stepTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000 + 0.5));
    }
    if (const Json* pause = StrictJson::optional(scenario, "stepPause")) {
        const double seconds = StrictJson::number(*pause, "stepPause");
        // Zero is allowed here, unlike for the timeout: it is the default and means no pause.
        if (!(seconds >= 0 && seconds <= 60))
            StrictJson::fail("stepPause", "deve ser um número de segundos de 0 a 60");
        script.stepPause = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000 + 0.5));
    }
    return script;
}

std::optional<OperatorScript> loadDeploymentOperatorScript()
{
    const std::string setting = deploymentScenarioSetting();
    if (setting.empty())
        return std::nullopt;
    const std::string path = scenarioPath(setting);
    const std::optional<std::string> bytes = readFileBytes(path);
    // A scenario that is named but cannot be read is an error; an empty result is kept for a
    // deployment that names none.
    if (!bytes)
        throw StrictJsonError("Cenário não encontrado: \"" + path + "\"");
    const Json document = parseStrictJson(*bytes);
    // A valid JSON document may also be a list or a plain value, which has no members to look up.
    if (!document.is_object())
        throw StrictJsonError("o cenário deve ser um objeto JSON");
    return readOperatorScript(document);
}

} // namespace payment
