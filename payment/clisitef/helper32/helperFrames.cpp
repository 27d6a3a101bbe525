/*
 * Packs requests and values into length-prefixed frames and unpacks them again. FrameWriter
 * gathers a payload behind its request byte, and frame puts the length in front. At the other end
 * payloadLength reads that length, and FrameReader takes the fields out of the payload. Fields
 * carry no type, so they must be read in the order they were written.
 */
#include "helperFrames.h"

#include <utility>

namespace helper32 {
namespace {

void appendNumber(std::string& into, std::uint32_t value)
{
    // Lowest byte first, whatever the machine: 258 goes out as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        into.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

std::uint32_t numberAt(const char* bytes)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    return value;
}

} // namespace

FrameWriter::FrameWriter(Request request)
{
    payload_.push_back(static_cast<char>(request));
}

FrameWriter& FrameWriter::number(std::int32_t value)
{
    appendNumber(payload_, static_cast<std::uint32_t>(value));
    return *this;
}

FrameWriter& FrameWriter::text(const char* value)
{
    if (!value)
        return number(-1);
    std::size_t size = 0;
    while (value[size] != '\0')
        ++size;
    return bytes(value, size);
}

FrameWriter& FrameWriter::bytes(const char* data, std::size_t size)
{
    number(static_cast<std::int32_t>(size));
    payload_.append(data, size);
    return *this;
}

std::string FrameWriter::frame() const
{
    if (payload_.size() > longestPayload)
        throw FrameError("frame too long");
    std::string frame;
    frame.reserve(headerSize + payload_.size());
    appendNumber(frame, static_cast<std::uint32_t>(payload_.size()));
    return frame + payload_;
}

std::uint32_t payloadLength(const char* header)
{
    const std::uint32_t length = numberAt(header);
    // Checked before the caller uses the length to receive the payload.
    if (length > longestPayload)
        throw FrameError("frame too long");
    return length;
}

FrameReader::FrameReader(std::string payload)
    : payload_(std::move(payload))
{
}

Request FrameReader::request()
{
    return static_cast<Request>(static_cast<unsigned char>(*take(1)));
}

std::int32_t FrameReader::number()
{
    return static_cast<std::int32_t>(numberAt(take(4)));
}

std::optional<std::string> FrameReader::text()
{
    const std::int32_t size = number();
    if (size < 0)
        return std::nullopt;
    return std::string(take(static_cast<std::size_t>(size)), static_cast<std::size_t>(size));
}

const char* FrameReader::take(std::size_t size)
{
    // at_ never passes the payload's size, so this subtraction cannot wrap, whereas at_ + size
    // might.
    if (size > payload_.size() - at_)
        throw FrameError("frame ends early");
    const char* taken = payload_.data() + at_;
    at_ += size;
    return taken;
}

} // namespace helper32
