/*
 * Sends one e-mail over SMTP with libcurl. sendMail checks the account and the addresses, builds
 * an easy handle with its options, header list and MIME parts, and hands it to perform, which
 * drives it through a multi handle so that a SendStop can break the wait. A bad host or port
 * leaves as std::invalid_argument, a failed or stopped transfer as std::runtime_error, both with
 * text for the operator. The path of the certificate bundle is state shared by the whole process:
 * it is read while a send prepares its handle, so it has to be set before that send.
 */
#include "platform/mail/smtpClient.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform::mail {
namespace {

std::string& trustedAuthorities()
{
    static std::string bundle;
    return bundle;
}

void initialiseOnce()
{
    // When the initialisation throws, call_once leaves the flag unset, so the next send tries
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("Não foi possível iniciar a biblioteca de envio de e-mail");
    });
}

// The reasons the operator can act on, in the operator's words; the
// library's own text follows in parentheses.
std::string reasonOf(CURLcode code)
{
    // The default also takes the CURLE_RECV_ERROR that perform sets itself when its loop breaks
    // off.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "O servidor SMTP não foi encontrado";
    case CURLE_COULDNT_CONNECT:
        return "Não foi possível conectar ao servidor SMTP";
    case CURLE_OPERATION_TIMEDOUT:
        return "O servidor SMTP não respondeu a tempo";
    case CURLE_LOGIN_DENIED:
        return "O servidor SMTP recusou o usuário ou a senha";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "O certificado do servidor SMTP não é confiável";
    case CURLE_SSL_CONNECT_ERROR:
        return "Falha na conexão segura (SSL/TLS) com o servidor SMTP";
    case CURLE_USE_SSL_FAILED:
        return "O servidor SMTP não oferece TLS";
    case CURLE_SSL_CACERT_BADFILE:
        return "Não foi possível ler as autoridades certificadoras do sistema";
    default:
        return "Falha no envio do e-mail";
    }
}

// unique_ptr calls its deleter only for a pointer that is not null, so a failed creation needs no
// clean-up.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

void append(List& list, const std::string& line)
{
    // Returns the head of the list, or null without touching the old nodes, which the list then
    // still owns.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown)
        throw std::runtime_error("Sem memória para montar o e-mail");
    // The head is the same pointer as before unless the list was empty. Without the release, reset
    // would free the very nodes it is about to hold.
    static_cast<void>(list.release());
    list.reset(grown);
}

// curl_easy_setopt is variadic and reads its argument by the option's type, so the caller must
// pass exactly that type: 1L rather than 1 for a number. Strings are copied by libcurl; lists, the
// MIME tree and the error buffer are not, and must stay alive through the transfer.
template <typename Value> void set(CURL* handle, CURLoption option, Value value)
{
    const CURLcode code = curl_easy_setopt(handle, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("Falha ao preparar o envio do e-mail: ") + curl_easy_strerror(code));
}

void check(CURLcode code)
{
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("Falha ao montar o e-mail: ") + curl_easy_strerror(code));
}

// While the multi handle exists the stop can wake its wait; once the send
// no longer waits, it cannot.
class StopWaker {
public:
    // The waker captures the bare multi handle, so this object must be gone before that handle is
    // cleaned up. curl_multi_wakeup may be called from another thread while the poll waits.
    StopWaker(SendStop* stop, CURLM* multi)
        : stop_(stop)
    {
        if (stop_)
            stop_->setWaker([multi] { curl_multi_wakeup(multi); });
    }
    ~StopWaker()
    {
        if (stop_)
            stop_->setWaker({});
    }
    StopWaker(const StopWaker&) = delete;
    StopWaker& operator=(const StopWaker&) = delete;

private:
    SendStop* stop_;
};

[[noreturn]] void failStopped()
{
    throw std::runtime_error("O envio do e-mail foi interrompido");
}

// A stopped send ends inside the library, as a failure of the exchange: a
// transfer merely taken away from it would be closed as if it had gone
// well, which for SMTP means waiting for the server's last answer.
int stopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const SendStop*>(stop)->stopped() ? 1 : 0;
}

// Runs the transfer, waiting on its sockets, until it ends; a stop wakes
// the wait at once and ends the transfer.
CURLcode perform(CURL* handle, SendStop* stop)
{
    Multi multi(curl_multi_init());
    if (!multi)
        throw std::runtime_error("Não foi possível iniciar o envio do e-mail");
    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        throw std::runtime_error("Não foi possível iniciar o envio do e-mail");
    CURLcode result = CURLE_OK;
    {
        // The inner block takes the waker back before the multi handle is cleaned up at the end of
        // the function.
        const StopWaker waker(stop, multi.get());
        int running = 1;
        while (running > 0) {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
                break;
            // Returns on socket activity, on a wake or after 1000 ms. A wake only ends the wait;
            // the transfer itself ends when a following curl_multi_perform calls stopWhenAsked.
            if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK)
                break;
        }
        int queued = 0;
        // The outcome of the transfer is told only by this message; curl_multi_perform reports the
        // state of the multi handle.
        while (CURLMsg* done = curl_multi_info_read(multi.get(), &queued)) {
            if (done->msg == CURLMSG_DONE)
                result = done->data.result;
        }
        // The loop was left by a break with the transfer unfinished. No message carries a result
        // then, and the initial CURLE_OK would pass for a sent e-mail.
        if (running > 0)
            result = CURLE_RECV_ERROR;
    }
    curl_multi_remove_handle(multi.get(), handle);
    // The stop goes before the transfer's own result, so the caller hears of an interruption and
    // not of an aborted callback.
    if (stop && stop->stopped())
        failStopped();
    return result;
}

std::string serverUrl(const Account& account)
{
    const std::string host = withoutControls(account.host);
    const std::string port = withoutControls(account.port);
    // These characters would end the host part of the URL or turn it into a user name, path or
    // query.
    if (host.empty() || host.find_first_of(" /@?#") != std::string::npos)
        throw std::invalid_argument("Host SMTP inválido: \"" + host + "\"");
    // Digits and length are checked before std::stoi, which therefore neither throws nor
    // overflows: five digits reach 99999 at most. "70000" passes here and fails the range test
    // below.
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        throw std::invalid_argument("Porta SMTP inválida: \"" + port + "\"");
    // An IPv6 address is written in brackets.
    const std::string shownHost = host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
    return (account.ssl ? "smtps://" : "smtp://") + shownHost + ":" + port;
}

} // namespace

void setTrustedAuthorities(const std::string& bundlePath)
{
    trustedAuthorities() = bundlePath;
}

// The account and addresses are checked before a handle exists, so bad data fails without touching
// the network. A time limit of zero or less becomes 1 ms, because libcurl takes 0 as no limit at
// all.
void sendMail(const Account& account, const Message& message, SendStop* stop)
{
    initialiseOnce();
    const std::string url = serverUrl(account);
    const std::vector<std::string> headerLines
        = messageHeaders(message, QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString());
    const std::string from = checkedAddress(message.from, "remetente");
    const std::string to = checkedAddress(message.to, "destinatário");

    Easy easy(curl_easy_init());
    if (!easy)
        throw std::runtime_error("Não foi possível iniciar o envio do e-mail");
    CURL* handle = easy.get();
    // libcurl writes its message here when the transfer fails. It starts zeroed so that failure[0]
    // tells whether anything was written.
    char failure[CURL_ERROR_SIZE] = {};
    set(handle, CURLOPT_ERRORBUFFER, failure);
    set(handle, CURLOPT_NOSIGNAL, 1L);
    set(handle, CURLOPT_URL, url.c_str());
    set(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // A server that does not answer, or answers too slowly, ends the send
    // instead of holding the terminal.
    set(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, account.limit.count())));
    set(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    set(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a bundle libcurl keeps its default authorities; the certificate is verified in both
    // cases.
    if (!trustedAuthorities().empty())
        set(handle, CURLOPT_CAINFO, trustedAuthorities().c_str());
    // Without a secure connection asked for, the password would cross the
    // network in clear: the upgrade is taken whenever the server offers it.
    set(handle, CURLOPT_USE_SSL, static_cast<long>(account.tls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const std::string user = withoutControls(account.user);
    // Without a user no credentials are set, and the password is left out too.
    if (!user.empty()) {
        set(handle, CURLOPT_USERNAME, user.c_str());
        set(handle, CURLOPT_PASSWORD, account.password.c_str());
    }
    const std::string envelopeFrom = "<" + from + ">";
    set(handle, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
    // libcurl keeps only the pointer to this list, so it has to live until perform returns; the
    // same goes for the headers and the MIME tree.
    List recipients;
    append(recipients, "<" + to + ">");
    set(handle, CURLOPT_MAIL_RCPT, recipients.get());

    List headers;
    for (const std::string& line : headerLines)
        append(headers, line);
    set(handle, CURLOPT_HTTPHEADER, headers.get());

    Mime mime(curl_mime_init(handle));
    if (!mime)
        throw std::runtime_error("Sem memória para montar o e-mail");
    const std::string body = wireBody(message.body);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    // A null part from curl_mime_addpart is caught here, as libcurl answers it with
    // CURLE_BAD_FUNCTION_ARGUMENT. The data is copied into the part.
    check(curl_mime_data(text, body.data(), body.size()));
    check(curl_mime_type(text, "text/plain; charset=UTF-8"));
    check(curl_mime_encoder(text, "quoted-printable"));
    if (!message.attachment.empty()) {
        const QFileInfo file(QString::fromStdString(message.attachment));
        curl_mimepart* attached = curl_mime_addpart(mime.get());
        // The content is read from the file while it is sent. This call also names the part after
        // the file, so curl_mime_filename must come later to put the cleaned name in its place.
        check(curl_mime_filedata(attached, message.attachment.c_str()));
        const std::string name = withoutControls(file.fileName().toStdString());
        check(curl_mime_filename(attached, name.c_str()));
        // Only the last extension counts, in either case: "nota.PDF" is a PDF, "nota.pdf.zip" is
        // not.
        check(curl_mime_type(attached,
            file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 ? "application/pdf"
                                                                                  : "application/octet-stream"));
        check(curl_mime_encoder(attached, "base64"));
    }
    set(handle, CURLOPT_MIMEPOST, mime.get());

    // libcurl leaves the progress callback unused until CURLOPT_NOPROGRESS is 0. It is installed
    // only with a stop, since stopWhenAsked dereferences its pointer.
    if (stop) {
        set(handle, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
        set(handle, CURLOPT_XFERINFODATA, static_cast<void*>(stop));
        set(handle, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = perform(handle, stop);
    if (code != CURLE_OK) {
        std::string reason = reasonOf(code);
        // The message of this very transfer is preferred; the general text for the code serves
        // when the buffer stayed empty.
        const std::string detail = failure[0] ? std::string(failure) : std::string(curl_easy_strerror(code));
        reason += " (" + withoutControls(detail) + ")";
        throw std::runtime_error(reason);
    }
}

} // namespace platform::mail
