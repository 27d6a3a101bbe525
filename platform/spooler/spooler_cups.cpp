#include "platform/spooler/spooler.h"

#include "platform/spooler/cupsDestinations.h"
#include "platform/spooler/portFile.h"
#include "platform/systemErrorText.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

// CUPS as the spooler. A printer's "port" is the local device path of its
// device URI (file:, parallel:), which the direct text style opens as a file;
// for a serial printer it is the device URI itself, serial:/dev/ttyS0?baud=9600,
// whose options are the line settings the port is opened with. A shared
// queue's network path is its IPP URI on this computer, and opening that URI
// as a printer file sends the bytes as a raw job, as writing to a shared
// printer's network path does on Windows.
namespace platform::spooler {
namespace {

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
    if (parts->scheme == "serial")
        return deviceUri;
    return parts->resource.substr(0, parts->resource.find('?'));
}

constexpr std::string_view serialScheme = "serial:";

bool isSerialTarget(const std::string& target)
{
    return strncasecmp(target.c_str(), serialScheme.data(), serialScheme.size()) == 0;
}

// A number as the spooler reads it, whatever the program's locale.
std::string decimal(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    std::string result(text, written.ptr);
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

class JobOptions {
public:
    JobOptions() = default;
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    void add(const char* name, const std::string& value)
    {
        count_ = cupsAddOption(name, value.c_str(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// One job of one document. The spooler answers for the job when it is
// created, and for the document when it is finished: both answers are read.
class CupsJob : public RawJob {
public:
    // Takes over the connection; CUPS_HTTP_DEFAULT is the local scheduler.
    CupsJob(http_t* connection, const std::string& printerName, const std::string& title,
        const char* format = CUPS_FORMAT_RAW, const JobOptions* options = nullptr)
        : connection_(connection)
        , printer_(printerName)
    {
        jobId_ = cupsCreateJob(connection_, printer_.c_str(), title.c_str(), options ? options->count() : 0,
            options ? options->options() : nullptr);
        if (jobId_ <= 0)
            fail("não aceitou o trabalho");
        if (cupsStartDocument(connection_, printer_.c_str(), jobId_, title.c_str(), format, 1)
            != HTTP_STATUS_CONTINUE) {
            const std::string reason = lastError();
            cupsCancelJob2(connection_, printer_.c_str(), jobId_, 0);
            throw std::runtime_error("A impressora \"" + printer_ + "\" não aceitou o documento: " + reason);
        }
        documentOpen_ = true;
    }

    ~CupsJob() override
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
    explicit SpooledPrinterFile(std::unique_ptr<CupsJob> job)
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
        std::unique_ptr<CupsJob> job = std::move(job_);
        job->finish();
    }

private:
    std::unique_ptr<CupsJob> job_;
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

struct ResponseDeleter {
    void operator()(ipp_t* response) const { ippDelete(response); }
};

// Hundredths of a millimetre, IPP's unit of paper.
double millimetres(int hundredths)
{
    return hundredths / 100.0;
}

int integerOf(ipp_t* collection, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? ippGetInteger(attribute, 0) : 0;
}

// The paper of a media-col-default collection: its size and margins.
std::optional<Paper> paperOfCollection(ipp_t* media)
{
    ipp_attribute_t* sizeAttribute = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!size || integerOf(size, "x-dimension") <= 0 || integerOf(size, "y-dimension") <= 0)
        return std::nullopt;
    Paper paper;
    paper.width = millimetres(integerOf(size, "x-dimension"));
    paper.height = millimetres(integerOf(size, "y-dimension"));
    paper.leftMargin = millimetres(integerOf(media, "media-left-margin"));
    paper.topMargin = millimetres(integerOf(media, "media-top-margin"));
    paper.rightMargin = millimetres(integerOf(media, "media-right-margin"));
    paper.bottomMargin = millimetres(integerOf(media, "media-bottom-margin"));
    return paper;
}

// The printer of that name, or the current one when the name is empty.
std::string printerOrCurrent(const std::string& printerName)
{
    if (!printerName.empty())
        return printerName;
    // One listing for both: each is a request to the scheduler.
    const std::vector<std::string> names = cupsQueueNames();
    const int current = cupsCurrentQueue(names);
    if (current < 0 || static_cast<size_t>(current) >= names.size())
        throw std::runtime_error("Nenhuma impressora instalada");
    return names[static_cast<size_t>(current)];
}

} // namespace

std::vector<std::string> printerNames()
{
    return cupsQueueNames();
}

int currentPrinterIndex()
{
    return cupsCurrentQueue(cupsQueueNames());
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
        throw std::runtime_error(std::string("Não foi possível obter o nome do computador: ") + systemErrorText(errno));
    return name;
}

std::unique_ptr<RawJob> startRawJob(const std::string& printerName, const std::string& title)
{
    return std::make_unique<CupsJob>(CUPS_HTTP_DEFAULT, printerName, title);
}

std::optional<Paper> defaultPaper(const std::string& printerName)
{
    const std::string printer = printerOrCurrent(printerName);
    // Asked of the scheduler itself: libcups's own answer
    // (cupsGetDestMediaDefault) gave Letter for a queue whose PPD says A4.
    char uri[1024];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
            printer.c_str())
        < HTTP_URI_STATUS_OK)
        throw std::runtime_error("Nome de impressora inválido: \"" + printer + "\"");
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = { "media-default", "media-col-default" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const std::unique_ptr<ipp_t, ResponseDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        throw std::runtime_error("A impressora \"" + printer + "\" não informou o seu papel: " + lastError());

    // The size and margins come with the default collection; a printer that
    // gives only the paper's name gets the size the name carries.
    ipp_attribute_t* name = ippFindAttribute(response.get(), "media-default", IPP_TAG_ZERO);
    const char* media = name ? ippGetString(name, 0, nullptr) : nullptr;
    ipp_attribute_t* collection = ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    std::optional<Paper> paper = collection ? paperOfCollection(ippGetCollection(collection, 0)) : std::nullopt;
    if (!paper && media) {
        if (const pwg_media_t* known = pwgMediaForPWG(media)) {
            paper.emplace();
            paper->width = millimetres(known->width);
            paper->height = millimetres(known->length);
        }
    }
    if (paper && media)
        paper->media = media;
    return paper;
}

void printDocument(const std::string& printerName, const std::string& title, const Document& document)
{
    const std::string printer = printerOrCurrent(printerName);
    JobOptions options;
    // The paper asked for, else the sheet of the pages, which the spooler
    // would otherwise fit to its default paper.
    options.add("media",
        !document.media.empty()
            ? document.media
            : "Custom." + decimal(document.sheetWidth) + "x" + decimal(document.sheetHeight) + "mm");
    options.add("copies", std::to_string(std::max(1, document.copies)));
    if (document.copies > 1)
        options.add("multiple-document-handling",
            document.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    switch (document.sides) {
    case Document::Sides::OneSided:
        options.add("sides", "one-sided");
        break;
    case Document::Sides::TwoSidedLongEdge:
        options.add("sides", "two-sided-long-edge");
        break;
    case Document::Sides::TwoSidedShortEdge:
        options.add("sides", "two-sided-short-edge");
        break;
    }
    CupsJob job(CUPS_HTTP_DEFAULT, printer, title, CUPS_FORMAT_PDF, &options);
    job.write(document.pdf);
    job.finish();
}

std::unique_ptr<PrinterFile> openPrinterFile(const std::string& target)
{
    if (auto spooled = spooledTarget(target)) {
        http_t* connection = spooled->first;
        try {
            return std::make_unique<SpooledPrinterFile>(
                std::make_unique<CupsJob>(connection, spooled->second, std::string()));
        } catch (...) {
            // the job took over the connection only once constructed
            if (connection)
                httpClose(connection);
            throw;
        }
    }
    if (isSerialTarget(target)) {
        const std::string device = target.substr(serialScheme.size());
        const size_t query = device.find('?');
        return openPortFile(
            device.substr(0, query), query == std::string::npos ? std::string() : device.substr(query + 1));
    }
    return openPortFile(target, {});
}

} // namespace platform::spooler
