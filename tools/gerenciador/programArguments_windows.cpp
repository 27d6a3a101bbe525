/*
 * Splits the process's wide command line and converts each piece to UTF-8, or copies argv
 * unconverted if the split fails.
 */
#include "programArguments.h"

#include <windows.h>

#include <shellapi.h>

namespace standin {

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index) {
        // With -1 the size counts the closing null: "é" gives 3.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, argument.data(), size, nullptr, nullptr);
        // Drops the null; a failed conversion leaves an empty argument.
        argument.pop_back();
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

} // namespace standin
