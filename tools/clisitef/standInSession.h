#pragma once

#include "standInPendings.h"
#include "standInScript.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The state of the loaded stand-in library behind its exported routines:
// the configuration, the running interactive loop and the script. A PDV
// calls it from one thread at a time; the lock only keeps a careless one
// from tearing the loop's state.
class StandInSession {
public:
    int configure(const char* address, const char* store, const char* terminal, const char* extra);
    int start(int function, const char* value, const char* coupon, const char* date, const char* time,
        const char* cashier, const char* extra);
    int proceed(
        int* command, long* fieldType, short* minimum, short* maximum, char* buffer, int bufferSize, int continuation);
    void finish(short confirm, const char* coupon, const char* date, const char* time, const char* extra);
    int pendingCount(const char* date, const char* coupon);
    int pinPad();
    int flushMessages();

private:
    struct Loop {
        std::vector<StandInStep> steps;
        size_t next = 0;
        std::optional<size_t> awaiting;
        int result = 0;
        std::optional<StandInPending> pending;
        int abortRoundsLeft = -1;
        // While a command 23 step waits at the reader: when it stops.
        std::optional<std::chrono::steady_clock::time_point> waitingUntil;
    };

    std::optional<StandInTransaction> transactionFor(int function, const std::string& extra);
    int startListing(int function, const std::string& coupon, const std::string& date);
    int send(size_t index, int* command, long* fieldType, short* minimum, short* maximum, char* buffer, int bufferSize);
    int end(int result);
    void log(const std::string& line);
    std::string pendingFolder() const;

    std::mutex mutex_;
    bool configured_ = false;
    StandInScript script_;
    std::string iniPendingFolder_;
    size_t sequenceUsed_ = 0;
    int lastNumber_ = 0;
    std::optional<Loop> loop_;
};

StandInSession& standin_session();
