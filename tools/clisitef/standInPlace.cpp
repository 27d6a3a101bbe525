#include "standInPlace.h"

#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>

namespace {

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool sameWord(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string libraryFolder()
{
    Dl_info info {};
    static const int anchor = 0;
    if (::dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) {
        return ".";
    }
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string fromFolder(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.front() == '/') {
        return path;
    }
    return folder + "/" + path;
}

} // namespace

std::string standin_ini_value(const std::string& text, const std::string& section, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const size_t close = line.find(']');
            inSection = close != std::string::npos && sameWord(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && sameWord(trimmed(line.substr(0, equals)), key)) {
            return trimmed(line.substr(equals + 1));
        }
    }
    return {};
}

StandInPlace standin_place()
{
    const std::string folder = libraryFolder();
    std::ifstream file(folder + "/CliSiTef.ini");
    std::ostringstream content;
    content << file.rdbuf();
    const std::string ini = content.str();

    StandInPlace place;
    const char* fromEnvironment = std::getenv("TEF_CLISITEF_ROTEIRO");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        place.scriptPath = fromEnvironment;
    } else {
        place.scriptPath = fromFolder(standin_ini_value(ini, "Simulador", "Roteiro"), folder);
    }
    place.iniPendingFolder = fromFolder(standin_ini_value(ini, "SalvaEstado", "DiretorioBase"), folder);
    return place;
}
