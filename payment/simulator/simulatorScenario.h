#pragma once

#include "payment/deploymentSettings.h"
#include "payment/operatorScript.h"
#include "payment/paymentClient.h"

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A scenario scripts the simulator for an unattended run: the result codes of
// operations, the responses of Iterate, the pin-pad texts, the recharge lists
// and outcome, and the steps of the operator robot (read by the robot's own
// reader, payment/operatorScript.h). It is a UTF-8 JSON file;
// whatever it leaves out keeps the simulator's built-in behaviour. Reading is
// strict (unknown names and wrong types are errors), so that a typing mistake
// in a scenario is reported instead of silently testing something else.

namespace payment {

// A scenario that cannot be used; the message names the file and the place
// in it, e.g. "iterate.PayCredit[1].approved.nsuNumber: ...".
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The outcome a scenario forces on an operation: a result code, or a failure
// with a message.
struct ScriptedOutcome {
    std::optional<int> code;
    std::optional<std::string> throwMessage;
};

struct ScriptedResponse {
    IterationResponse response;
    // When present the Iterate call raises with this message instead.
    std::optional<std::string> throwMessage;
};

struct ScriptedRecharge {
    RechargeResponse response;
    std::optional<std::string> throwMessage;
};

// Name under which the "iterate" responses serve every starting operation
// that has no list of its own.
inline constexpr std::string_view anyOperation = "*";

struct Scenario {
    std::map<Operation, ScriptedOutcome> codes;
    // By starting operation name, or anyOperation.
    std::map<std::string, std::vector<ScriptedResponse>, std::less<>> iterate;
    // By pin-pad request kind (1, 2, 3).
    std::map<int, std::string> pinpad;
    std::optional<std::string> pinpadThrow;
    std::optional<std::vector<std::string>> operators;
    std::map<std::string, std::vector<std::string>, std::less<>> products;
    std::optional<ScriptedRecharge> recharge;
    std::vector<OperatorStep> operatorSteps;
    // Whether the scenario has an operator list, even an empty one: the
    // robot then plays the operator's part.
    bool unattended = false;
    // How long a step of the robot may wait for its window.
    std::chrono::milliseconds stepTimeout = defaultStepTimeout;

    // The scripted responses for a starting operation, if the scenario has any.
    const std::vector<ScriptedResponse>* responsesFor(Operation operation) const;
};

// Throws ScenarioError.
Scenario parseScenario(std::string_view json);
Scenario loadScenario(const std::string& path);

// The deployment's scenario, or nothing when it names none. Throws
// ScenarioError.
std::optional<Scenario> loadDeploymentScenario(const DeploymentSettings& settings);
// The same, reading nothing of the deployment but its "cenario" setting:
// at start-up, before anything may show a window or write a file.
std::optional<Scenario> loadDeploymentScenario();

} // namespace payment
