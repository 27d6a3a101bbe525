#pragma once

#include "payment/tefdial/tefDialMessage.h"

#include <optional>
#include <string>
#include <string_view>

// The two folders of a TEF Dial exchange as the point-of-sale side uses
// them: it writes its request into the request folder and reads the
// manager's acknowledgement and response from the response folder. Names
// are matched in any letter case, as managers spell them as they like.

namespace payment::tefdial {

inline constexpr std::string_view requestName = "IntPos.001";
inline constexpr std::string_view temporaryRequestName = "IntPos.tmp";
inline constexpr std::string_view acknowledgementName = "IntPos.Sts";
inline constexpr std::string_view responseName = "IntPos.001";

// The path of the file of that name in the folder, matched in any letter
// case; nothing when there is none.
std::optional<std::string> findFile(const std::string& folder, std::string_view name);

// What reading an answer found.
struct Answer {
    // The file held by its writer past a few tries.
    bool locked = false;
    std::optional<Message> message;
};

class Folders {
public:
    Folders(std::string requestFolder, std::string responseFolder);

    const std::string& requestFolder() const { return requestFolder_; }
    const std::string& responseFolder() const { return responseFolder_; }

    // Hands the request over: written whole under the temporary name, then
    // renamed. Creates the folders when missing. Throws std::runtime_error.
    void send(const Message& request) const;
    // The request the manager has not taken yet (still in the request
    // folder, or left under its temporary name by a run that was killed).
    std::optional<Message> untakenRequest() const;
    // Whether a request is in place for the manager to take (not one left
    // under its temporary name).
    bool requestInPlace() const;
    // Takes back a request the manager has not taken: true when it was
    // still there to take back, false when the manager took it first.
    bool withdrawRequest() const;

    Answer acknowledgement() const;
    Answer response() const;
    void removeAcknowledgement() const;
    void removeResponse() const;

private:
    static Answer read(const std::string& folder, std::string_view name);
    static void remove(const std::string& folder, std::string_view name);

    std::string requestFolder_;
    std::string responseFolder_;
};

// Waits about that long while the windows go on living.
void pauseBriefly(int milliseconds);

} // namespace payment::tefdial
