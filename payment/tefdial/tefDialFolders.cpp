#include "payment/tefdial/tefDialFolders.h"

#include "framework/fileIo.h"
#include "payment/paymentText.h"
#include "platform/createdFiles.h"
#include "platform/eventPump.h"
#include "platform/handedFile.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace payment::tefdial {
namespace {

// A file still held by its writer (the manager finishing it, an antivirus)
// is tried again a few times, a fraction of a second apart.
constexpr int lockedTries = 4;
constexpr int lockedRetryMilliseconds = 100;

} // namespace

void pauseBriefly(int milliseconds)
{
    // In short slices, the window events handled between them.
    constexpr int sliceMilliseconds = 20;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        platform::processPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(sliceMilliseconds));
    }
}

Folders::Folders(std::string requestFolder, std::string responseFolder)
    : requestFolder_(std::move(requestFolder))
    , responseFolder_(std::move(responseFolder))
{
}

std::optional<std::string> findFile(const std::string& folder, std::string_view name)
{
    std::error_code error;
    const std::string wanted = asciiLower(name);
    for (const auto& entry : std::filesystem::directory_iterator(fsPath(folder), error)) {
        const std::string entryName = pathText(entry.path().filename());
        if (asciiLower(entryName) == wanted)
            return pathText(entry.path());
    }
    return std::nullopt;
}

Answer Folders::read(const std::string& folder, std::string_view name)
{
    Answer answer;
    for (int attempt = 0; attempt < lockedTries; ++attempt) {
        const std::optional<std::string> path = findFile(folder, name);
        if (!path)
            return answer;
        const platform::HandedFile file = platform::readHandedFile(*path);
        if (file.outcome == platform::HandedRead::Missing)
            return answer;
        if (file.outcome == platform::HandedRead::Read) {
            answer.message = parseMessage(file.bytes);
            return answer;
        }
        if (attempt + 1 < lockedTries)
            pauseBriefly(lockedRetryMilliseconds);
    }
    answer.locked = true;
    return answer;
}

void Folders::remove(const std::string& folder, std::string_view name)
{
    while (const std::optional<std::string> path = findFile(folder, name)) {
        std::error_code error;
        if (!std::filesystem::remove(fsPath(*path), error) || error)
            return;
    }
}

void Folders::send(const Message& request) const
{
    platform::createFolders(requestFolder_);
    platform::createFolders(responseFolder_);
    const std::filesystem::path folder = fsPath(requestFolder_);
    platform::handOverFile(pathText(folder / fsPath(std::string(temporaryRequestName))),
        pathText(folder / fsPath(std::string(requestName))), request.bytes());
}

std::optional<Message> Folders::untakenRequest() const
{
    for (const std::string_view name : { requestName, temporaryRequestName }) {
        const Answer left = read(requestFolder_, name);
        if (left.message)
            return left.message;
    }
    return std::nullopt;
}

bool Folders::requestInPlace() const
{
    return findFile(requestFolder_, requestName).has_value();
}

bool Folders::withdrawRequest() const
{
    bool withdrawn = false;
    // The manager may take the request in place at any moment: it is moved
    // aside in one step, under the temporary name the manager never reads,
    // and counts as taken back only when that step found it.
    if (const std::optional<std::string> path = findFile(requestFolder_, requestName)) {
        std::error_code error;
        std::filesystem::rename(fsPath(*path), fsPath(requestFolder_) / fsPath(std::string(temporaryRequestName)), error);
        withdrawn = !error;
    }
    // One left under the temporary name was never the manager's.
    if (findFile(requestFolder_, temporaryRequestName)) {
        remove(requestFolder_, temporaryRequestName);
        withdrawn = true;
    }
    return withdrawn;
}

Answer Folders::acknowledgement() const
{
    return read(responseFolder_, acknowledgementName);
}

Answer Folders::response() const
{
    return read(responseFolder_, responseName);
}

void Folders::removeAcknowledgement() const
{
    remove(responseFolder_, acknowledgementName);
}

void Folders::removeResponse() const
{
    remove(responseFolder_, responseName);
}

} // namespace payment::tefdial
