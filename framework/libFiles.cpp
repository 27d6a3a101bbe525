/*
 * Works out the program's folders from the path of the program file, and writes text files. A path
 * is taken apart into drive, root and names, climbed by dropping names, and put back together with
 * a separator at the end. file_initfolders computes the folders once and stores them; the folder
 * getters pass the stored paths to file_folder, which tries to create them on each call. An
 * override of the program file has to be set before file_initfolders, since stored paths do not
 * follow later changes.
 */
#include "framework/libFiles.h"

#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "platform/createdFiles.h"
#include "platform/fileReplace.h"
#include "platform/processPath.h"
#include "platform/systemLocale.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr std::string_view unit = "libFiles";

struct ApplicationFolders {
    std::string images;
    std::string temp;
    std::string logs;
    std::string config;
    std::string sounds;
    std::string data;
    std::string sql;
    std::string structure;
};

// Until file_initfolders runs the paths are empty, and file_folder answers an empty path with the
// program's own folder.
ApplicationFolders& folders()
{
    static ApplicationFolders paths;
    return paths;
}

std::string& programFileOverride()
{
    static std::string path;
    return path;
}

bool isSeparator(char character)
{
    // Backslashes separate too, so that Windows paths read the same here.
    return character == '/' || character == '\\';
}

// "C:\App\Bin\" gives drive "C:", rooted, the names App and Bin, and a backslash as separator;
// empty names are not kept.
struct SplitFolder {
    std::string drive; // "C:" or "\\server\share", empty for POSIX paths
    bool rooted = false;
    std::vector<std::string> names;
    char separator = pathSeparator;
};

SplitFolder splitFolder(const std::string& folder)
{
    SplitFolder split;
    size_t position = 0;
    const bool driveLetter
        = folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':';
    const bool network = folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1]);
    if (driveLetter) {
        position = 2;
    } else if (network) {
        // The server and share names belong to the drive part.
        position = 2;
        // For "\\srv\share\a" the first pass ends after "srv\" and the second right after "share",
        // leaving the next separator to start the names.
        for (int part = 0; part < 2; ++part) {
            while (position < folder.size() && !isSeparator(folder[position]))
                ++position;
            if (part == 0 && position < folder.size())
                ++position;
        }
    }
    split.drive = folder.substr(0, position);
    // "C:App" has a drive but no root, and must not come back as "C:\App", which is a different
    // folder.
    split.rooted = network || (position < folder.size() && isSeparator(folder[position]));

    const auto firstSeparator = std::find_if(folder.begin(), folder.end(), isSeparator);
    if (firstSeparator != folder.end())
        split.separator = *firstSeparator;
    else if (driveLetter)
        split.separator = '\\';

    std::string name;
    for (; position < folder.size(); ++position) {
        if (isSeparator(folder[position])) {
            if (!name.empty())
                split.names.push_back(std::move(name));
            // A moved-from string has unspecified contents, so it is emptied before the next name
            // is gathered.
            name.clear();
        } else {
            name += folder[position];
        }
    }
    if (!name.empty())
        split.names.push_back(std::move(name));
    return split;
}

std::string withTrailingSeparator(std::string path, char separator)
{
    if (path.empty() || !isSeparator(path.back()))
        path += separator;
    return path;
}

std::string programFile()
{
    const std::string& override = programFileOverride();
    return override.empty() ? platform::programFilePath() : override;
}

std::string programFolder()
{
    const std::string file = programFile();
    const auto lastSeparator = std::find_if(file.rbegin(), file.rend(), isSeparator);
    // base() points just past the last separator, which is therefore kept: "/opt/app/prog" gives
    // "/opt/app/". Without any separator the result is empty.
    return std::string(file.begin(), lastSeparator.base());
}

} // namespace

std::string file_dirup(const std::string& folder, int levels)
{
    return log_traced(unit, "file_dirup", [&] {
        const SplitFolder split = splitFolder(folder);
        const auto count = static_cast<long long>(split.names.size());
        // Asking for as many levels as there are names, or more, gives the folder itself: "/opt"
        // with 1 level becomes "/opt/".
        if (levels >= count)
            return withTrailingSeparator(folder, split.separator);

        // "/opt/app/bin" with 1 level keeps 2 of its 3 names and gives "/opt/app/". The minimum
        // stops a negative level from reading past the names.
        const long long kept = std::min(count, count - levels);
        std::string result = split.drive;
        for (long long index = 0; index < kept; ++index) {
            if (index > 0 || split.rooted)
                result += split.separator;
            result += split.names[static_cast<size_t>(index)];
        }
        return withTrailingSeparator(result, split.separator);
    });
}

std::string file_dirupexe(int levels)
{
    return log_traced(unit, "file_dirupexe", [&] { return file_dirup(programFolder(), levels); });
}

void file_initfolders()
{
    ApplicationFolders& paths = folders();
    // One level above the program's folder: "/opt/app/bin/prog" puts the images in
    // "/opt/app/Imagens/".
    const auto under = [](const char* name) { return file_dirupexe(1) + name + pathSeparator; };
    paths.images = under("Imagens");
    paths.temp = under("Temp");
    paths.logs = under("Logs");
    paths.config = under("Configura");
    paths.sounds = under("Sons");
    paths.data = under("Dados");
    paths.sql = under("SQL");
    paths.structure = under("Estrutura");
}

std::string file_folder(const std::string& folder)
{
    // Empty text counts as blank too. The unsigned cast keeps UTF-8 bytes above 127 from turning
    // negative and passing as blanks.
    const bool blank = std::all_of(
        folder.begin(), folder.end(), [](char character) { return static_cast<unsigned char>(character) <= ' '; });
    const std::string path = blank ? programFolder() : withTrailingSeparator(folder, pathSeparator);
    // A folder that cannot be created is not reported here: the caller's file
    // operation fails on it and reports that.
    try {
        platform::createFolders(path);
    } catch (const std::exception&) {
    }
    return path;
}

std::string file_imagesfolder()
{
    return file_folder(folders().images);
}

std::string file_logsfolder()
{
    return file_folder(folders().logs);
}

std::string file_configfolder()
{
    return file_folder(folders().config);
}

std::string file_soundsfolder()
{
    return file_folder(folders().sounds);
}

void file_write(const std::string& fileName, const std::string& text)
{
    log_traced(unit, "file_write", [&] {
        const std::string joined = joinLines(splitLines(text));
        // When this yields no value the text is converted to code page 1252 instead, so the write
        // still goes ahead.
        const std::optional<std::string> ansi = platform::toAnsiCodePage(joined);
        platform::replaceFile(fileName, ansi ? *ansi : cp1252::fromUtf8(joined), platform::Durability::Synced);
    });
}

void file_setprogramfile(const std::string& path)
{
    programFileOverride() = path;
}
