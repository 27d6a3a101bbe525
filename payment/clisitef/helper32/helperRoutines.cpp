/*
 * Carries out the terminal's requests on a shared library loaded at run time. An open request
 * loads the library and looks up its routines; the function pointers it stores are the state every
 * later request depends on. Each later request reads its parameters from the frame in the
 * routine's order, calls through one pointer and frames what came back. A library that cannot be
 * used is an ordinary reply to open, while a request that breaks the exchange ends in FrameError.
 */
#include "helperRoutines.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>
#include <vector>

namespace helper32 {
namespace {

// A text parameter as the library takes it: writable, NUL-terminated, or a
// null pointer when the terminal passed one.
class Text {
public:
    explicit Text(std::optional<std::string> value)
        : value_(std::move(value))
    {
    }
    // The pointer leads into this object's own string, so the Text must outlive the call it is
    // passed to. Whatever the library writes there is dropped: only proceed sends a buffer back.
    char* get() { return value_ ? value_->data() : nullptr; }

private:
    std::optional<std::string> value_;
};

std::string reply(std::int32_t result)
{
    return FrameWriter().number(result).frame();
}

} // namespace

std::string HelperRoutines::serve(FrameReader& request)
{
    const Request kind = request.request();
    if (kind == Request::open)
        return open(request);
    // One pointer stands for the whole library: open stores configure_ only once all four required
    // routines are found, so start_, proceed_ and finish_ are set whenever it is.
    if (!configure_)
        throw FrameError("no library loaded");
    switch (kind) {
    case Request::configure:
        return configure(request);
    case Request::start:
        return start(request);
    case Request::proceed:
        return proceed(request);
    case Request::finish:
        return finish(request);
    case Request::pendingCount:
        return pendingCount(request);
    // The enumeration's byte can hold a value with no enumerator, 9 for example; it must not reach
    // a routine.
    default:
        throw FrameError("unknown request");
    }
}

std::string HelperRoutines::open(FrameReader& request)
{
    const std::optional<std::string> library = request.text();
    // A second open is refused once one has succeeded. After a failed one configure_ is still
    // null, so the terminal may try another library.
    if (!library || configure_)
        throw FrameError("bad open");
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the open with a
    // reason instead of stopping a later payment call.
    void* module = ::dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const std::string reason = ::dlerror();
        // The loader gives a text and no code; glibc's words for a 64-bit library in a 32-bit
        // process contain ELFCLASS64.
        const Opened opened = reason.find("ELFCLASS64") != std::string::npos ? Opened::otherWidth : Opened::notLoaded;
        return FrameWriter().number(static_cast<std::int32_t>(opened)).text(reason.c_str()).number(0).frame();
    }
    const auto entry = [module](const char* name) { return ::dlsym(module, name); };
    const struct {
        const char* name;
        void* address;
    } required[] = {
        { "ConfiguraIntSiTefInterativoEx", entry("ConfiguraIntSiTefInterativoEx") },
        { "IniciaFuncaoSiTefInterativo", entry("IniciaFuncaoSiTefInterativo") },
        { "ContinuaFuncaoSiTefInterativo", entry("ContinuaFuncaoSiTefInterativo") },
        { "FinalizaFuncaoSiTefInterativo", entry("FinalizaFuncaoSiTefInterativo") },
    };
    // Nothing has been stored yet, so a library that lacks one routine leaves the other requests
    // refused.
    for (const auto& routine : required) {
        if (!routine.address) {
            return FrameWriter()
                .number(static_cast<std::int32_t>(Opened::routineMissing))
                .text(routine.name)
                .number(0)
                .frame();
        }
    }
    // The indexes follow the order of the table above; a row moved there must be moved here too,
    // as the casts would hide the mismatch.
    configure_ = reinterpret_cast<decltype(configure_)>(required[0].address);
    start_ = reinterpret_cast<decltype(start_)>(required[1].address);
    proceed_ = reinterpret_cast<decltype(proceed_)>(required[2].address);
    finish_ = reinterpret_cast<decltype(finish_)>(required[3].address);
    // Older libraries lack it.
    pendingCount_ = reinterpret_cast<decltype(pendingCount_)>(entry("ObtemQuantidadeTransacoesPendentes"));
    return FrameWriter()
        .number(static_cast<std::int32_t>(Opened::loaded))
        .text("")
        .number(pendingCount_ ? 1 : 0)
        .frame();
}

std::string HelperRoutines::configure(FrameReader& request)
{
    // Each text is read in its own statement because C++ leaves the order in which a call's
    // arguments are evaluated open; reads inside the call could swap the texts.
    Text address(request.text());
    Text store(request.text());
    Text terminal(request.text());
    Text reserved(request.text());
    Text parameters(request.text());
    return reply(configure_(address.get(), store.get(), terminal.get(), reserved.get(), parameters.get()));
}

std::string HelperRoutines::start(FrameReader& request)
{
    const std::int32_t function = request.number();
    Text value(request.text());
    Text document(request.text());
    Text date(request.text());
    Text time(request.text());
    Text cashier(request.text());
    Text additional(request.text());
    return reply(
        start_(function, value.get(), document.get(), date.get(), time.get(), cashier.get(), additional.get()));
}

std::string HelperRoutines::proceed(FrameReader& request)
{
    int command = request.number();
    long fieldType = request.number();
    short minimum = static_cast<short>(request.number());
    short maximum = static_cast<short>(request.number());
    const std::int32_t bufferSize = request.number();
    const std::int32_t continuation = request.number();
    const std::optional<std::string> sent = request.text();
    // The library is told bufferSize and may fill that much, so the text must bring exactly as
    // many bytes. The negative test comes before the cast, which would turn -1 into a huge size.
    if (!sent || bufferSize < 0 || sent->size() != static_cast<std::size_t>(bufferSize))
        throw FrameError("bad buffer");
    // The library gets the room the terminal has, never less (the byte past
    // it, which the library is not told of, keeps an empty buffer from being
    // a null pointer).
    std::vector<char> buffer(sent->begin(), sent->end());
    buffer.push_back('\0');
    const int result = proceed_(&command, &fieldType, &minimum, &maximum, buffer.data(), bufferSize, continuation);
    // The search stops at bufferSize, so a buffer filled without a NUL is sent whole. With a size
    // of 10 and "OK" plus a NUL written, 2 bytes go back.
    const std::size_t written = ::strnlen(buffer.data(), static_cast<std::size_t>(bufferSize));
    return FrameWriter()
        .number(result)
        .number(command)
        .number(static_cast<std::int32_t>(fieldType))
        .number(minimum)
        .number(maximum)
        .bytes(buffer.data(), written)
        .frame();
}

std::string HelperRoutines::finish(FrameReader& request)
{
    const short confirm = static_cast<short>(request.number());
    Text document(request.text());
    Text date(request.text());
    Text time(request.text());
    Text additional(request.text());
    finish_(confirm, document.get(), date.get(), time.get(), additional.get());
    // The routine returns nothing, yet an empty frame is still sent: it tells the terminal that
    // the call is over.
    return FrameWriter().frame();
}

std::string HelperRoutines::pendingCount(FrameReader& request)
{
    if (!pendingCount_)
        throw FrameError("no pending count");
    // The date comes first here, whereas finish takes the document first.
    Text date(request.text());
    Text document(request.text());
    return reply(pendingCount_(date.get(), document.get()));
}

} // namespace helper32
