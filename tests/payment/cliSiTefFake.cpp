#include "cliSiTefFake.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace payment::fake {
namespace {

Library* current = nullptr;

std::string text(const char* value)
{
    return value ? value : "";
}

int configure(char* server, char* store, char* terminal, char* reserved, char* parameters)
{
    current->configured = { text(server), text(store), text(terminal), text(parameters) };
    current->reservedWasNull = reserved == nullptr;
    return current->configureResult;
}

int start(int function, char* amount, char* document, char* date, char* time, char*, char* additional)
{
    current->starts.push_back({ function, text(amount), text(document), text(date), text(time), text(additional) });
    if (current->startResult == 10000) {
        current->running = function;
        current->next = 0;
        current->abortsLeft = current->abortAnswers;
    }
    return current->startResult;
}

int proceed(int* command, long* fieldType, short* minimum, short* maximum, char* buffer, int size, int go)
{
    Library& library = *current;
    library.replies.push_back({ go, buffer });
    if (library.running < 0)
        return -9;
    if (go == -1) {
        if (library.abortsLeft-- > 0) {
            *command = 23;
            *fieldType = -1;
            return 10000;
        }
        library.running = -1;
        return -2;
    }
    const std::vector<Step>& script = library.scripts[library.running];
    const Step step = library.next < script.size() ? script[library.next] : end(0);
    ++library.next;
    *command = step.command;
    // A 64-bit long of whatever was there before, its low half written, as
    // a library that writes four bytes leaves it.
    *fieldType = static_cast<long>(
        (static_cast<unsigned long>(*fieldType) & ~0xffffffffUL) | static_cast<std::uint32_t>(step.fieldType));
    *minimum = step.minimum;
    *maximum = step.maximum;
    std::strncpy(buffer, step.data.c_str(), static_cast<size_t>(size) - 1);
    if (step.result != 10000)
        library.running = -1;
    return step.result;
}

void finish(short confirm, char* document, char* date, char* time, char*)
{
    current->finishes.push_back({ confirm, text(document), text(date), text(time) });
}

int pendingCount(char* date, char* document)
{
    current->countsAsked.emplace_back(text(date), text(document));
    const auto found = current->pendingCounts.find({ text(date), text(document) });
    return found == current->pendingCounts.end() ? -13 : found->second;
}

} // namespace

Step show(int command, std::string text)
{
    return { command, -1, std::move(text) };
}

Step datum(int fieldType, std::string value)
{
    return { 0, fieldType, std::move(value) };
}

Step ask(int command, std::string prompt, int fieldType, short minimum, short maximum)
{
    return { command, fieldType, std::move(prompt), minimum, maximum };
}

Step end(int result)
{
    return { 0, -1, {}, 0, 0, result };
}

Library::Library()
{
    if (current)
        throw std::logic_error("one fake library at a time");
    current = this;
}

Library::~Library()
{
    current = nullptr;
}

CliSiTefCalls Library::calls() const
{
    return { configure, start, proceed, finish, pendingCount };
}

CliSiTefOpener Library::opener() const
{
    const CliSiTefCalls table = calls();
    return [table](const std::string&) { return table; };
}

} // namespace payment::fake
