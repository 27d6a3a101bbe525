/*
 * Lets the 32-bit TEF library be called through a table of callables while the library itself
 * lives in a child process. Opening starts the child, has it load the library as the first
 * request, and then builds the table. Each routine packs its arguments into one frame, waits for
 * one reply frame and unpacks it. The routines share a single channel and keep it alive between
 * them, so a broken exchange in one ends the use of all. Nothing here serialises calls, so two
 * must not overlap, or their replies could be mixed up.
 */
#include "payment/clisitef/cliSiTefHelper.h"

#include "payment/clisitef/cliSiTefLoadMessages.h"
#include "payment/clisitef/helper32/helperFrames.h"
#include "payment/paymentClient.h"
#include "platform/childProcess.h"
#include "platform/processPath.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace payment {
namespace {

using helper32::FrameReader;
using helper32::FrameWriter;
using helper32::Request;

// The helper and its channel, shared by the routines of one table.
class HelperChannel {
public:
    HelperChannel(std::unique_ptr<platform::ChildProcess> process, std::string helper)
        : process_(std::move(process))
        , helper_(std::move(helper))
    {
    }

    // The reply to one request. A helper that ended, or answered what is no
    // reply, is done with: the library it held is gone with it.
    FrameReader call(const FrameWriter& request, const char* routine)
    {
        // Null after an earlier failure. No new helper is started in its place, because it would
        // know nothing of the configuration or the loop the old one held.
        if (!process_) {
            throw PaymentError("O processo auxiliar de 32 bits do TEF (\"" + helper_
                + "\") já terminou: a biblioteca do TEF não pode mais ser chamada nesta execução do programa.");
        }
        // The fixed-size header comes first and tells how many payload bytes to wait for. A failed
        // send, a short receive and a malformed frame all fall through to the same end below,
        // which is why the catch is empty.
        try {
            char header[helper32::headerSize];
            if (process_->send(request.frame()) && process_->receive(header, sizeof header)) {
                std::string payload(helper32::payloadLength(header), '\0');
                if (process_->receive(payload.data(), payload.size()))
                    return FrameReader(std::move(payload));
            }
        } catch (const helper32::FrameError&) {
        }
        process_.reset();
        throw PaymentError("O processo auxiliar de 32 bits do TEF (\"" + helper_ + "\") terminou " + during(routine)
            + ": a biblioteca do TEF não respondeu.");
    }

    // A reply that ends early is no reply.
    template <typename Read> auto read(Read reading, const char* routine)
    {
        // The reply is unpacked by the caller's function after call() has returned, so its
        // FrameError has to be caught here. The helper is dropped in this case too, and the next
        // call() throws at once.
        try {
            return reading();
        } catch (const helper32::FrameError&) {
            process_.reset();
            throw PaymentError(
                "O processo auxiliar de 32 bits do TEF (\"" + helper_ + "\") respondeu mal " + during(routine) + ".");
        }
    }

private:
    // A null routine is the library's load.
    static std::string during(const char* routine)
    {
        return routine ? std::string("durante a chamada a \"") + routine + "\"" : "ao carregar a biblioteca";
    }

    // Owned by the channel; null means that an exchange has failed and stays so.
    std::unique_ptr<platform::ChildProcess> process_;
    std::string helper_;
};

std::shared_ptr<HelperChannel> startHelper(const std::string& library, const std::string& helper)
{
    // With the error code, a path that can't be examined counts as no file and gets the message
    // below, instead of a filesystem exception.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(helper, ignored)) {
        throw PaymentError("A biblioteca do TEF \"" + library
            + "\" é de 32 bits e só pode ser usada por meio do processo auxiliar \"" + helper
            + "\", que não está ao lado do programa: reinstale o programa.");
    }
    // The file may exist and still not start, for instance without the 32-bit C library, so the
    // failure is turned into a PaymentError that says what to check.
    try {
        return std::make_shared<HelperChannel>(platform::ChildProcess::start(helper, {}), helper);
    } catch (const std::runtime_error& failure) {
        throw PaymentError("Não foi possível iniciar o processo auxiliar de 32 bits do TEF \"" + helper + "\" ("
            + failure.what() + "): verifique se a biblioteca C de 32 bits (libc6-i386) está instalada.");
    }
}

} // namespace

std::string cliSiTefHelperPath()
{
    // Taken from the program's own location, not the working directory: a program at /opt/pdv/app
    // gives /opt/pdv/teftarvik_clisitef32.
    return (std::filesystem::path(platform::programFilePath()).parent_path() / "teftarvik_clisitef32").string();
}

CliSiTefCalls openCliSiTefThroughHelper(const std::string& library, const std::string& helper)
{
    const std::shared_ptr<HelperChannel> channel = startHelper(library, helper);
    FrameReader opened = channel->call(FrameWriter(Request::open).text(library.c_str()), nullptr);
    const auto [outcome, detail, counts] = channel->read(
        [&] {
            // The reply holds the outcome, a text and a flag, and must be read in that order. The
            // text is the missing routine or the load error, depending on the outcome; an absent
            // one becomes empty.
            const auto result = static_cast<helper32::Opened>(opened.number());
            std::string text = opened.text().value_or("");
            return std::tuple { result, text, opened.number() != 0 };
        },
        nullptr);
    switch (outcome) {
    case helper32::Opened::loaded:
        break;
    case helper32::Opened::routineMissing:
        throw PaymentError(routineMissingMessage(library, detail));
    case helper32::Opened::otherWidth:
        throw PaymentError(sixtyFourBitsForHelperMessage(library));
    default:
        throw PaymentError(
            libraryNotLoadedMessage(library, "Não foi possível carregar o módulo \"" + library + "\": " + detail));
    }

    CliSiTefCalls calls;
    // The arguments only travel to the helper: nothing is copied back into the caller's strings,
    // and the reply is just the routine's result.
    calls.configure = [channel](char* address, char* store, char* terminal, char* reserved, char* parameters) {
        const char* routine = "ConfiguraIntSiTefInterativoEx";
        FrameReader reply = channel->call(
            FrameWriter(Request::configure).text(address).text(store).text(terminal).text(reserved).text(parameters),
            routine);
        return channel->read([&] { return reply.number(); }, routine);
    };
    calls.start = [channel](int function, char* value, char* document, char* date, char* time, char* cashier,
                      char* additional) {
        const char* routine = "IniciaFuncaoSiTefInterativo";
        FrameReader reply = channel->call(FrameWriter(Request::start)
                                              .number(function)
                                              .text(value)
                                              .text(document)
                                              .text(date)
                                              .text(time)
                                              .text(cashier)
                                              .text(additional),
            routine);
        return channel->read([&] { return reply.number(); }, routine);
    };
    calls.proceed = [channel](int* command, long* fieldType, short* minimum, short* maximum, char* buffer,
                        int bufferSize, int continuation) {
        const char* routine = "ContinuaFuncaoSiTefInterativo";
        // A zero or negative size gives no room, so no buffer bytes are sent. Otherwise the whole
        // buffer goes, not just the part up to its first NUL, so all bufferSize bytes must be
        // readable.
        const size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) : 0;
        // TipoCampo is a 32-bit long in the library: its low half crosses.
        FrameReader reply = channel->call(FrameWriter(Request::proceed)
                                              .number(*command)
                                              .number(static_cast<std::int32_t>(*fieldType))
                                              .number(*minimum)
                                              .number(*maximum)
                                              .number(bufferSize)
                                              .number(continuation)
                                              .bytes(buffer, room),
            routine);
        return channel->read(
            [&] {
                // Everything is read into locals before the caller's variables are touched, so a
                // reply that ends early leaves them as they were.
                const int result = reply.number();
                const int commandWritten = reply.number();
                const long typeWritten = reply.number();
                const short minimumWritten = static_cast<short>(reply.number());
                const short maximumWritten = static_cast<short>(reply.number());
                const std::string written = reply.text().value_or("");
                // Checked before the copy, which would otherwise run past the caller's buffer. The
                // error is caught by read(), which drops the helper.
                if (written.size() > room)
                    throw helper32::FrameError("buffer too long");
                *command = commandWritten;
                *fieldType = typeWritten;
                *minimum = minimumWritten;
                *maximum = maximumWritten;
                std::memcpy(buffer, written.data(), written.size());
                // A text that fills the buffer exactly gets no terminator: with room for 4 bytes,
                // 3 are followed by a NUL at index 3, while 4 leave no place for one.
                if (written.size() < room)
                    buffer[written.size()] = '\0';
                return result;
            },
            routine);
    };
    // The reply's content is ignored, but it is still waited for: a normal return means the helper
    // answered, and a helper that ended raises a PaymentError.
    calls.finish = [channel](short confirm, char* document, char* date, char* time, char* additional) {
        channel->call(
            FrameWriter(Request::finish).number(confirm).text(document).text(date).text(time).text(additional),
            "FinalizaFuncaoSiTefInterativo");
    };
    // Set only when the open reply's flag was not zero; otherwise the entry keeps its default, and
    // a caller has to check it before use.
    if (counts) {
        calls.pendingCount = [channel](char* date, char* document) {
            const char* routine = "ObtemQuantidadeTransacoesPendentes";
            FrameReader reply = channel->call(FrameWriter(Request::pendingCount).text(date).text(document), routine);
            return channel->read([&] { return reply.number(); }, routine);
        };
    }
    return calls;
}

} // namespace payment
