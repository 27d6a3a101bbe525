#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// The exchange between the terminal and its 32-bit helper, which loads a
// 32-bit interactive TEF library and calls it for the terminal. Compiled
// into both programs (standard C++ only), whose widths differ: every number
// crosses as 4 bytes, least significant first, whatever `long` is on
// either side.
//
// A frame is its payload's length (a number) and the payload. A request's
// payload starts with its kind (one byte) followed by the routine's
// parameters in the routine's order; the reply carries what the routine
// wrote and returned. A text is its length and its bytes; length -1 is a null
// pointer, which the library tells from an empty text.
//
//   open          library                    → opened, detail, has pending count
//   configure     5 texts                    → result
//   start         function, 6 texts          → result
//   proceed       command, field type, minimum, maximum, buffer size,
//                 continuation, buffer (buffer size bytes)
//                                            → result, command, field type,
//                                              minimum, maximum, buffer up to
//                                              its first NUL
//   finish        confirm, 4 texts           → nothing
//   pendingCount  2 texts                    → result
namespace helper32 {

enum class Request : std::uint8_t { open = 1, configure, start, proceed, finish, pendingCount };

// How the helper's load of the library went.
enum class Opened : std::int32_t {
    loaded = 0,
    notLoaded = 1, // detail: the loader's reason
    routineMissing = 2, // detail: the routine's name
    otherWidth = 3, // a 64-bit library; detail: the loader's reason
};

constexpr std::size_t headerSize = 4;
// No frame of the exchange comes near this; a longer one means a broken
// channel, not a request to allocate.
constexpr std::uint32_t longestPayload = 16 * 1024 * 1024;

// Thrown for a payload that ends early or is too long.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FrameWriter {
public:
    // A reply.
    FrameWriter() = default;
    explicit FrameWriter(Request request);

    FrameWriter& number(std::int32_t value);
    FrameWriter& text(const char* value);
    FrameWriter& bytes(const char* data, std::size_t size);

    // Header and payload, ready to send.
    std::string frame() const;

private:
    std::string payload_;
};

// The payload length a header of headerSize bytes announces; throws
// FrameError beyond longestPayload.
std::uint32_t payloadLength(const char* header);

class FrameReader {
public:
    explicit FrameReader(std::string payload);

    Request request();
    std::int32_t number();
    std::optional<std::string> text();

private:
    const char* take(std::size_t size);

    std::string payload_;
    std::size_t at_ = 0;
};

} // namespace helper32
