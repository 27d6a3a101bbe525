#include "platform/spooler/spooler.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

// CUPS as the spooler. A printer's "port" is the local device path of its
// device URI (file:, parallel:, serial:), which the direct text style opens
// as a file. A shared queue's network path is its IPP URI on this computer,
// and opening that URI as a printer file sends the bytes as a raw job, as
// writing to a shared printer's network path does on Windows.
namespace platform::spooler {
namespace {

struct Destinations {
    cups_dest_t* list = nullptr;
    int count = 0;
    Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
    ~Destinations() { cupsFreeDests(count, list); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
};

bool equalNoCase(const std::string& left, const std::string& right)
{
    return strcasecmp(left.c_str(), right.c_str()) == 0;
}

std::string lastError()
{
    const char* text = cupsLastErrorString();
    return text ? text : "erro desconhecido";
}

struct UriParts {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string resource;
};

std::optional<UriParts> separateUri(const std::string& uri)
{
    char scheme[32];
    char user[256];
    char host[256];
    char resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host, sizeof host,
            &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return std::nullopt;
    return UriParts { scheme, host, port, resource };
}

std::string devicePath(const char* deviceUri)
{
    if (!deviceUri)
        return {};
    const std::optional<UriParts> parts = separateUri(deviceUri);
    if (!parts)
        return {};
    const bool localDevice = parts->scheme == "file" || parts->scheme == "parallel" || parts->scheme == "serial";
    if (!localDevice || parts->resource.empty() || parts->resource.front() != '/')
        return {};
    // serial:/dev/ttyS0?baud=9600 carries the line settings after the path
    return parts->resource.substr(0, parts->resource.find('?'));
}

class CupsRawJob : public RawJob {
public:
    // Takes over the connection; CUPS_HTTP_DEFAULT is the local scheduler.
    CupsRawJob(http_t* connection, const std::string& printerName, const std::string& title)
        : connection_(connection)
        , printer_(printerName)
    {
        jobId_ = cupsCreateJob(connection_, printer_.c_str(), title.c_str(), 0, nullptr);
        if (jobId_ <= 0)
            fail("não aceitou o trabalho");
        if (cupsStartDocument(connection_, printer_.c_str(), jobId_, title.c_str(), CUPS_FORMAT_RAW, 1)
            != HTTP_STATUS_CONTINUE) {
            const std::string reason = lastError();
            cupsCancelJob2(connection_, printer_.c_str(), jobId_, 0);
            throw std::runtime_error("A impressora \"" + printer_ + "\" não aceitou o documento: " + reason);
        }
        documentOpen_ = true;
    }

    ~CupsRawJob() override
    {
        if (documentOpen_) {
            cupsFinishDocument(connection_, printer_.c_str());
            cupsCancelJob2(connection_, printer_.c_str(), jobId_, 0);
        }
        if (connection_)
            httpClose(connection_);
    }

    void write(std::string_view bytes) override
    {
        if (!documentOpen_)
            throw std::runtime_error("O trabalho de impressão já foi encerrado");
        if (!bytes.empty() && cupsWriteRequestData(connection_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
            fail("não recebeu os dados");
    }

    void finish() override
    {
        if (!documentOpen_)
            return;
        documentOpen_ = false;
        if (cupsFinishDocument(connection_, printer_.c_str()) > IPP_STATUS_OK_CONFLICTING)
            fail("não concluiu o trabalho");
    }

private:
    [[noreturn]] void fail(const char* what)
    {
        throw std::runtime_error("A impressora \"" + printer_ + "\" " + what + ": " + lastError());
    }

    http_t* connection_;
    std::string printer_;
    int jobId_ = 0;
    bool documentOpen_ = false;
};

class SpooledPrinterFile : public PrinterFile {
public:
    explicit SpooledPrinterFile(std::unique_ptr<CupsRawJob> job)
        : job_(std::move(job))
    {
    }
    ~SpooledPrinterFile() override
    {
        try {
            close();
        } catch (...) {
            // a destructor cannot report; an explicit close() does
        }
    }
    void write(std::string_view bytes) override
    {
        if (!job_)
            throw std::runtime_error("O arquivo da impressora já foi fechado");
        job_->write(bytes);
    }
    void close() override
    {
        if (!job_)
            return;
        std::unique_ptr<CupsRawJob> job = std::move(job_);
        job->finish();
    }

private:
    std::unique_ptr<CupsRawJob> job_;
};

class LocalPrinterFile : public PrinterFile {
public:
    explicit LocalPrinterFile(const std::string& path)
        : path_(path)
    {
        descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor_ < 0)
            fail(errno);
    }
    ~LocalPrinterFile() override
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    void write(std::string_view bytes) override
    {
        if (descriptor_ < 0)
            throw std::runtime_error("O arquivo \"" + path_ + "\" já foi fechado");
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }
    void close() override
    {
        if (descriptor_ < 0)
            return;
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0)
            fail(errno);
    }

private:
    [[noreturn]] void fail(int error)
    {
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + path_ + "\": " + std::strerror(error));
    }

    std::string path_;
    int descriptor_ = -1;
};

// The queue named by an ipp:// or ipps:// printer URI, with a connection to
// its scheduler; nothing when the target is not such a URI.
std::optional<std::pair<http_t*, std::string>> spooledTarget(const std::string& target)
{
    if (strncasecmp(target.c_str(), "ipp://", 6) != 0 && strncasecmp(target.c_str(), "ipps://", 7) != 0)
        return std::nullopt;
    const std::optional<UriParts> parts = separateUri(target);
    constexpr std::string_view printers = "/printers/";
    if (!parts || parts->resource.rfind(printers, 0) != 0 || parts->resource.size() == printers.size())
        throw std::runtime_error("Caminho de impressora inválido: \"" + target + "\"");
    const std::string queue = parts->resource.substr(printers.size());
    // This computer's own shares go to the scheduler the program already
    // talks to (which may listen on a local socket only).
    if (equalNoCase(parts->host, computerName()) || equalNoCase(parts->host, "localhost") || parts->host == "127.0.0.1"
        || parts->host == "::1")
        return std::make_pair(CUPS_HTTP_DEFAULT, queue);
    const http_encryption_t encryption
        = parts->scheme == "ipps" ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    http_t* connection
        = httpConnect2(parts->host.c_str(), parts->port, nullptr, AF_UNSPEC, encryption, 1, 30000, nullptr);
    if (!connection)
        throw std::runtime_error(
            "Não foi possível conectar ao servidor de impressão \"" + parts->host + "\": " + lastError());
    return std::make_pair(connection, queue);
}

} // namespace

std::vector<std::string> printerNames()
{
    Destinations destinations;
    std::vector<std::string> names;
    for (int index = 0; index < destinations.count; ++index) {
        // Instances are option presets of a queue, not printers of their own.
        if (!destinations.list[index].instance)
            names.emplace_back(destinations.list[index].name);
    }
    return names;
}

int currentPrinterIndex()
{
    Destinations destinations;
    int position = 0;
    for (int index = 0; index < destinations.count; ++index) {
        const cups_dest_t& destination = destinations.list[index];
        if (destination.instance)
            continue;
        if (destination.is_default)
            return position;
        ++position;
    }
    return position > 0 ? 0 : -1;
}

std::optional<PrinterDetails> printerDetails(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!destination)
        return std::nullopt;
    PrinterDetails details;
    details.port = devicePath(cupsGetOption("device-uri", destination->num_options, destination->options));
    const char* shared = cupsGetOption("printer-is-shared", destination->num_options, destination->options);
    if (shared && std::strcmp(shared, "true") == 0)
        details.shareName = destination->name;
    cupsFreeDests(1, destination);
    return details;
}

std::string sharePath(const std::string& computer, const std::string& shareName)
{
    char uri[1024];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, computer.c_str(), ippPort(),
            "/printers/%s", shareName.c_str())
        < HTTP_URI_STATUS_OK)
        throw std::runtime_error("Caminho de rede inválido para a impressora \"" + shareName + "\"");
    return uri;
}

std::string computerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        throw std::runtime_error(std::string("Não foi possível obter o nome do computador: ") + std::strerror(errno));
    return name;
}

std::unique_ptr<RawJob> startRawJob(const std::string& printerName, const std::string& title)
{
    return std::make_unique<CupsRawJob>(CUPS_HTTP_DEFAULT, printerName, title);
}

std::unique_ptr<PrinterFile> openPrinterFile(const std::string& target)
{
    if (auto spooled = spooledTarget(target)) {
        http_t* connection = spooled->first;
        try {
            return std::make_unique<SpooledPrinterFile>(
                std::make_unique<CupsRawJob>(connection, spooled->second, std::string()));
        } catch (...) {
            // the job took over the connection only once constructed
            if (connection)
                httpClose(connection);
            throw;
        }
    }
    return std::make_unique<LocalPrinterFile>(target);
}

} // namespace platform::spooler
