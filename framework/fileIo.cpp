#include "framework/fileIo.h"

#include "platform/systemErrorText.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path fsPath(const std::string& utf8Path)
{
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::optional<std::string> readFileBytes(const std::string& path)
{
    const std::filesystem::path file = fsPath(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (status.type() == std::filesystem::file_type::directory)
        throw std::runtime_error("Não foi possível ler o arquivo \"" + path + "\": é uma pasta");

    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error(
            "Não foi possível ler o arquivo \"" + path + "\": " + platform::systemErrorText(errno));
    std::string bytes;
    char buffer[64 * 1024];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
        bytes.append(buffer, static_cast<size_t>(stream.gcount()));
    if (stream.bad())
        throw std::runtime_error("Não foi possível ler o arquivo \"" + path + "\"");
    return bytes;
}
