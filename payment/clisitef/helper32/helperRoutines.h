#pragma once

#include "helperFrames.h"

#include <string>

namespace helper32 {

// The library this helper loaded and the answer to each request the
// terminal sends: the reply's payload. Throws FrameError for a request that
// breaks the exchange.
class HelperRoutines {
public:
    std::string serve(FrameReader& request);

private:
    std::string open(FrameReader& request);
    std::string configure(FrameReader& request);
    std::string start(FrameReader& request);
    std::string proceed(FrameReader& request);
    std::string finish(FrameReader& request);
    std::string pendingCount(FrameReader& request);

    int (*configure_)(char*, char*, char*, char*, char*) = nullptr;
    int (*start_)(int, char*, char*, char*, char*, char*, char*) = nullptr;
    int (*proceed_)(int*, long*, short*, short*, char*, int, int) = nullptr;
    void (*finish_)(short, char*, char*, char*, char*) = nullptr;
    int (*pendingCount_)(char*, char*) = nullptr;
};

} // namespace helper32
