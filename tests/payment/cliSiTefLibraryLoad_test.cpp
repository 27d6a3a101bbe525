// Loading the interactive TEF library on a POSIX system: a missing file,
// an ELF library of the other width, a library without the routines.

#include "payment/clisitef/cliSiTefLibrary.h"
#include "payment/paymentClient.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace payment {
namespace {

std::optional<std::string> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const PaymentError& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

// A minimal ELF header of a 32-bit shared object for i386: the loader
// refuses it for its class before reading more.
std::string elf32Header()
{
    // Long enough for what the loader reads at once.
    std::string header(1024, '\0');
    header.replace(0, 7,
        "\x7f"
        "ELF\x01\x01\x01");
    header[16] = 3; // ET_DYN
    header[18] = 3; // EM_386
    header[20] = 1; // EV_CURRENT
    return header;
}

// A shared library of the right width that is not the TEF library: the
// system's C library, wherever it is.
std::string plainLibrary()
{
    Dl_info info {};
    dladdr(reinterpret_cast<void*>(&::getpid), &info);
    return info.dli_fname ? info.dli_fname : "";
}

TEST(CliSiTefLibrary, AMissingOrUnfitLibraryIsToldInPortuguese)
{
    TestInstallation installation;
    installation.write("lib32/libclisitef.so", elf32Header());
    const std::string noRoutines = installation.path("libsemrotinas.so");
    std::filesystem::create_symlink(plainLibrary(), noRoutines);
    const struct {
        const char* name;
        std::string library;
        const char* words;
    } cases[] = {
        { "missing", installation.path("nada/libclisitef.so"), "Não foi possível carregar a biblioteca do TEF" },
        { "32-bit", installation.path("lib32/libclisitef.so"), "é de 32 bits" },
        { "no routines", noRoutines, "não tem a rotina \"ConfiguraIntSiTefInterativoEx\"" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<std::string> failure = failureOf([&] { openCliSiTefLibrary(entry.library); });
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find(entry.words), std::string::npos) << *failure;
    }
}

} // namespace
} // namespace payment
