#include "libraryClient.h"

#include <dlfcn.h>
#include <stdexcept>

namespace {

template <typename Routine> Routine routine(void* handle, const char* name)
{
    void* address = ::dlsym(handle, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("falta a rotina ") + name);
    }
    return reinterpret_cast<Routine>(address);
}

char* writable(const std::string& value)
{
    return const_cast<char*>(value.c_str());
}

} // namespace

LibraryClient::LibraryClient(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "libclisitef.so";
    std::filesystem::copy_file(CLISITEF_STANDIN_LIBRARY, copy, std::filesystem::copy_options::overwrite_existing);
    handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw std::runtime_error(::dlerror());
    }
}

LibraryClient::~LibraryClient()
{
    ::dlclose(handle);
}

int LibraryClient::configure(const char* address, const char* store, const char* terminal, const char* extra)
{
    using Configure = int (*)(char*, char*, char*, char*, char*);
    return routine<Configure>(handle, "ConfiguraIntSiTefInterativoEx")(const_cast<char*>(address),
        const_cast<char*>(store), const_cast<char*>(terminal), nullptr, const_cast<char*>(extra));
}

int LibraryClient::start(int function, const std::string& value, const std::string& coupon, const std::string& date,
    const std::string& time, const char* extra)
{
    using Start = int (*)(int, char*, char*, char*, char*, char*, char*);
    command = 0;
    fieldType = 0;
    minimum = 0;
    maximum = 0;
    buffer.assign(buffer.size(), '\0');
    return routine<Start>(handle, "IniciaFuncaoSiTefInterativo")(function, writable(value), writable(coupon),
        writable(date), writable(time), const_cast<char*>("CAIXA1"), const_cast<char*>(extra));
}

int LibraryClient::proceed(int continuation, int bufferSize)
{
    using Proceed = int (*)(int*, long*, short*, short*, char*, int, int);
    return routine<Proceed>(handle, "ContinuaFuncaoSiTefInterativo")(&command, &fieldType, &minimum, &maximum,
        buffer.data(), bufferSize > 0 ? bufferSize : static_cast<int>(buffer.size()), continuation);
}

void LibraryClient::finish(short confirm, const std::string& coupon, const std::string& date)
{
    using Finish = void (*)(short, char*, char*, char*, char*);
    routine<Finish>(handle, "FinalizaFuncaoSiTefInterativo")(
        confirm, writable(coupon), writable(date), const_cast<char*>("101500"), nullptr);
}

int LibraryClient::pendingCount(const std::string& date, const std::string& coupon)
{
    using Count = int (*)(char*, char*);
    return routine<Count>(handle, "ObtemQuantidadeTransacoesPendentes")(writable(date), writable(coupon));
}

void LibraryClient::reply(const std::string& value)
{
    buffer.assign(buffer.size(), '\0');
    value.copy(buffer.data(), buffer.size() - 1);
}

std::string LoopOutcome::field(long wanted) const
{
    for (const Command& each : commands) {
        if (each.command == 0 && each.fieldType == wanted) {
            return each.text;
        }
    }
    return "<ausente>";
}

bool LoopOutcome::sent(int wanted) const
{
    for (const Command& each : commands) {
        if (each.command == wanted) {
            return true;
        }
    }
    return false;
}

LoopOutcome runLoop(LibraryClient& client, int startResult, const Answer& answer)
{
    LoopOutcome outcome { {}, startResult };
    int continuation = 0;
    // A loop that never ends must fail the test, not hang it.
    for (int round = 0; outcome.result == 10000 && round < 1000; ++round) {
        outcome.result = client.proceed(continuation);
        if (outcome.result != 10000) {
            break;
        }
        const Command received { client.command, client.fieldType, client.minimum, client.maximum, client.text() };
        outcome.commands.push_back(received);
        client.reply("");
        continuation = answer ? answer(client, received) : 0;
    }
    return outcome;
}
