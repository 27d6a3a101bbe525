#pragma once

// Only the declarations of the JSON library: the windows that run the robot
// include this header and need none of its parser.
#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The operator robot's script: the "operator" list of a scenario and its
// "stepTimeout". It is the robot's whatever the payment client, which reads
// the rest of the same file its own way.

namespace payment {

// Same: the modal window the step before acted on, in front again.
enum class OperatorTarget { Modal, Main, Same, Progress };

enum class OperatorKey {
    Enter,
    Escape,
    Tab,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Space,
    Backspace,
    Delete,
    Home,
    End,
    Up,
    Down,
    Left,
    Right,
};

std::string_view operatorKeyName(OperatorKey key);
std::optional<OperatorKey> operatorKeyFromName(std::string_view name);

// One step of the operator robot; every field is optional and its meaning
// belongs to the robot.
struct OperatorStep {
    std::optional<OperatorTarget> target;
    std::optional<std::string> message;
    std::optional<std::string> control;
    std::optional<std::string> select;
    std::optional<std::string> text;
    std::optional<OperatorKey> key;
    // Empty the control before the text is typed.
    bool clear = false;
};

// Far beyond the wait of any step in an operation of the simulator, short
// enough that a scenario waiting for a window that never comes fails a PDV's
// automated test instead of holding it.
inline constexpr std::chrono::milliseconds defaultStepTimeout { 60000 };

struct OperatorScript {
    std::vector<OperatorStep> steps;
    // Whether the scenario has an operator list, even an empty one: the
    // robot then plays the operator's part.
    bool unattended = false;
    // How long a step of the robot may wait for its window.
    std::chrono::milliseconds stepTimeout = defaultStepTimeout;
    // How long a step's window stays in front before the robot acts on it
    // ("stepPause"), for whoever watches or films the screen; none by default.
    std::chrono::milliseconds stepPause { 0 };
};

// The robot's members of a scenario's top-level object; the other members
// are left to the client. Throws StrictJsonError naming the place.
OperatorScript readOperatorScript(const nlohmann::json& scenario);

// The robot's script in the deployment's scenario, or nothing when the
// deployment names none; reads nothing of the deployment but its "cenario"
// setting, so that it can run at start-up, before anything may show a window
// or write a file. Throws std::runtime_error.
std::optional<OperatorScript> loadDeploymentOperatorScript();

} // namespace payment
