#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The stand-in library as a PDV sees it: a copy of the built library in a
// folder of its own (so that each copy is a fresh load with its own
// CliSiTef.ini beside it), opened with dlopen and called through the
// routines it exports.
class LibraryClient {
public:
    explicit LibraryClient(const std::filesystem::path& folder);
    ~LibraryClient();
    LibraryClient(const LibraryClient&) = delete;
    LibraryClient& operator=(const LibraryClient&) = delete;

    int configure(const char* address = "127.0.0.1", const char* store = "00000000", const char* terminal = "SE000001",
        const char* extra = nullptr);
    int start(int function, const std::string& value, const std::string& coupon, const std::string& date = "20270104",
        const std::string& time = "101500", const char* extra = nullptr);
    // bufferSize below the buffer's own size tells the library less room
    // than there is, to see that it keeps within what it was told.
    int proceed(int continuation, int bufferSize = 0);
    void finish(short confirm, const std::string& coupon, const std::string& date = "20270104");
    int pendingCount(const std::string& date, const std::string& coupon);

    // What the last proceed() was told.
    int command = 0;
    long fieldType = 0;
    short minimum = 0;
    short maximum = 0;
    std::vector<char> buffer = std::vector<char>(20000, '\0');
    std::string text() const { return buffer.data(); }
    void reply(const std::string& value);

    void* handle = nullptr;
};

struct Command {
    int command;
    long fieldType;
    short minimum;
    short maximum;
    std::string text;
};

struct LoopOutcome {
    std::vector<Command> commands;
    int result;

    std::string field(long fieldType) const;
    bool sent(int command) const;
};

// Runs the loop from a start that returned `startResult`. `answer` sees each
// command, may set the reply buffer through the client, and returns the
// Continua value; by default every collection gets an empty reply and 0.
using Answer = std::function<int(LibraryClient&, const Command&)>;
LoopOutcome runLoop(LibraryClient& client, int startResult, const Answer& answer);
