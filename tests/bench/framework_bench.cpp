// Costs that the error log and the settings files bound, each beside a
// baseline measured in the same run: these machines are noisy, so compare
// ratios, not times.

#include "framework/libFiles.h"
#include "framework/libInifile.h"
#include "framework/liblog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A throw-away installation the framework computes its folders from.
class BenchInstallation {
public:
    BenchInstallation()
    {
        std::string pattern = (fs::temp_directory_path() / "teftarvik-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        base = pattern + "/";
        file_setprogramfile(base + "bin/teftarvik");
        file_initfolders();
    }
    ~BenchInstallation() { fs::remove_all(base); }
    std::string base;
};

void writeBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string logAtCap()
{
    const std::string line = "15/12/2026 - 10:30:00: função \"ini_loadstring\" - arquivo de configuração inválido";
    std::string content;
    while (content.size() + line.size() + 2 < logFileCap)
        content += line + "\r\n";
    return content;
}

void LogWriteAtCap(benchmark::State& state)
{
    BenchInstallation installation;
    writeBytes(installation.base + "Logs/log_bench.txt", logAtCap());
    for (auto _ : state)
        log_writefile("log_bench.txt", "função \"rotina\" - falha de teste", false);
}
BENCHMARK(LogWriteAtCap)->Unit(benchmark::kMillisecond);

// Baseline: read a file of the same size and write it back in place.
void BaselineReadRewrite1MB(benchmark::State& state)
{
    BenchInstallation installation;
    const std::string path = installation.base + "baseline.txt";
    writeBytes(path, logAtCap());
    for (auto _ : state) {
        std::ifstream input(path, std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<size_t>(input.tellg()), '\0');
        input.seekg(0);
        input.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        input.close();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}
BENCHMARK(BaselineReadRewrite1MB)->Unit(benchmark::kMillisecond);

std::string settingsOf200Keys()
{
    std::string content = "[tarvik]\r\n";
    for (int key = 0; key < 200; ++key)
        content += "chave" + std::to_string(key) + "=valor de exemplo " + std::to_string(key) + "\r\n";
    return content;
}

void IniSaveInto200Keys(benchmark::State& state)
{
    BenchInstallation installation;
    writeBytes(installation.base + "Configura/bench.ini", settingsOf200Keys());
    int round = 0;
    for (auto _ : state)
        ini_savestring("bench.ini", "tarvik", "chave150", std::to_string(++round));
}
BENCHMARK(IniSaveInto200Keys)->Unit(benchmark::kMicrosecond);

// Baseline: the least a durable replacement of a file that size costs on
// this disk: write a copy, sync it, rename it over the old one.
void BaselineSyncedReplace(benchmark::State& state)
{
    BenchInstallation installation;
    const std::string path = installation.base + "baseline.ini";
    const std::string bytes = settingsOf200Keys();
    for (auto _ : state) {
        const std::string temporary = path + ".tmp";
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(descriptor, bytes.data(), bytes.size()) < 0 || ::fsync(descriptor) != 0)
            state.SkipWithError("write failed");
        ::close(descriptor);
        ::rename(temporary.c_str(), path.c_str());
    }
}
BENCHMARK(BaselineSyncedReplace)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
