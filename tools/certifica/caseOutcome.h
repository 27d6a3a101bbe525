#pragma once

#include <string>
#include <vector>

// What the certification kit found for each case it ran, as the report
// shows it. Paths of evidence are relative to the report's folder, so that
// the folder can be sent as it is.
namespace certifica {

enum class Verdict {
    passed,
    failed,
    // The case has nothing to run against this client (no scenario of its
    // stand-in), or the person at the till skipped it.
    notRun,
};

// One file kept for a case: what it is, where it lies in the report's
// folder, and how the report shows it.
struct Evidence {
    enum class Kind {
        text, // shown inline, in a <pre>, and linked
        picture, // a PNG, shown as a thumbnail linking to the picture
        file, // only linked (JSON, PDF, logs too long to show)
    };
    std::string label;
    std::string path;
    Kind kind = Kind::file;
    // For text: what the report shows inline (the file's own text, UTF-8).
    std::string inlineText;
};

// One thing a case demands, checked: what, whether it held, and what was
// found when it did not.
struct Check {
    std::string what;
    bool passed = false;
    std::string found;
};

struct CaseOutcome {
    std::string id;
    std::string title;
    // The script's own wording of what is asked (our wording of the public
    // case), shown beside the verdict.
    std::string asked;
    Verdict verdict = Verdict::notRun;
    // For a case not passed: why, in one sentence.
    std::string reason;
    std::vector<Check> checks;
    std::vector<Evidence> evidence;
    double seconds = 0;
};

// The cases of one script file.
struct ScriptOutcome {
    std::string title;
    std::string file;
    std::vector<CaseOutcome> cases;
};

struct KitRun {
    // The client the deployment names ("simulador", "tefdial", "clisitef")
    // and what stood behind it ("simulador", "gerenciador de teste", or the
    // real manager or library).
    std::string client;
    std::string peer;
    // "automático" or "assistido".
    std::string mode;
    std::string programVersion;
    // Local time, "dd/mm/aaaa hh:mm:ss".
    std::string started;
    std::string finished;
    std::vector<ScriptOutcome> scripts;
};

} // namespace certifica
