/*
 * Sends mail through the framework's dialogs and through the mail layer directly, to an SMTP
 * server run by the test, and then inspects what that server received. The fixture makes the
 * server's authority trusted, and the tests write an account pointing at one of its listeners: one
 * upgrades with STARTTLS, the other speaks TLS from the first byte. Answers to modal windows are
 * queued before the call that opens them, because that call returns only once they are answered.
 * Messages and events add up on the server during a test, so loops compare against a running count
 * or an earlier snapshot. Several tests also search the files on disk for the plain password.
 */
#include "framework/libEmail.h"
#include "framework/libInifile.h"
#include "framework/libReport.h"
#include "framework/libcrypt.h"
#include "platform/lcl/stdCtrls.h"
#include "platform/mail/mailMessage.h"
#include "platform/mail/smtpClient.h"
#include "smtpTestServer.h"
#include "spoolerSupport.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const std::string user = "caixa@padaria.com.br";
// The accented letters make the login and the encryption carry bytes outside ASCII.
const std::string password = "Senha-çã0!";

// The server hands over payloads as hex text, so expected bytes are brought into the same form,
// which also keeps zero bytes comparable.
std::string hexOf(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

std::string fileBytes(const std::filesystem::path& path)
{
    // Binary mode and the stream buffer iterators keep zero bytes and line ends as they are. A
    // file that cannot be opened reads as an empty string.
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Every file under the folder that holds the text.
std::vector<std::string> filesHolding(const std::string& folder, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code ignored;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception. The search is for the exact bytes, so an encrypted or encoded form of the text is
    // not a match.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file() && fileBytes(entry.path()).find(text) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

// Takes the value of the first header with the name, ignoring case as mail headers do. An absent
// header and an empty one both come back as an empty string.
std::string header(const QJsonObject& message, const char* name)
{
    for (const auto& pair : message[QStringLiteral("headers")].toArray()) {
        if (pair.toArray()[0].toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return pair.toArray()[1].toString().toStdString();
    }
    return {};
}

// Tells an absent header from an empty one and sees repeated headers, neither of which header()
// can do.
int headerCount(const QJsonObject& message, const char* name)
{
    int count = 0;
    for (const auto& pair : message[QStringLiteral("headers")].toArray())
        count += pair.toArray()[0].toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    return count;
}

// A loopback port nothing listens on: one the system just gave out and
// took back.
int closedLoopbackPort()
{
    // The port in the zeroed address is 0, which asks the system to pick a free one; getsockname
    // then tells which it was. If either call fails the result stays 0, and the caller checks for
    // that.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// Runs the work from the event loop once the answer returns: a window the
// work opens can then be answered in its turn.
void afterThisAnswer(std::function<void()> work)
{
    // A timer of 0 ms fires on the next pass of the event loop, so the caller's handler has
    // finished by then.
    QTimer::singleShot(0, qApp, std::move(work));
}

void pressF2(QWidget* window)
{
    pressKey(window, Qt::Key_F2);
}

void pressReturn(QWidget* window)
{
    pressKey(window, Qt::Key_Return);
}

void setField(QWidget* window, const char* name, const std::string& text)
{
    auto* edit = window->findChild<TEdit*>(QLatin1String(name));
    // A fatal failure here leaves only this helper; the calling answer goes on with its next
    // field.
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

class Mail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test talks to a server
        // that did not start.
        ASSERT_EQ(server.failure(), "");
        platform::mail::setTrustedAuthorities(server.authority());
    }
    // The trusted authorities belong to the whole process and not to the fixture, so they are
    // cleared for the tests that follow.
    void TearDown() override { platform::mail::setTrustedAuthorities(""); }

    // Writes the account as the dialog would leave it, with the password already encrypted. The
    // listener's name picks the port, so the flags can be combined freely with either kind of
    // connection.
    void writeAccount(const std::string& listener, bool ssl, bool tls, const std::string& secret = password)
    {
        mail_savestring("email", "loja@padaria.com.br");
        mail_savestring("nome", "Padaria Pão de Açúcar");
        mail_savestring("smtp", "localhost");
        mail_savestring("porta", std::to_string(server.port(listener)));
        mail_savestring("usuario", user);
        mail_savestring("senha", cry_encrypt(secret));
        mail_savebool("ssl", ssl);
        mail_savebool("tls", tls);
    }

    // The error the framework showed for mail_send, or a failure.
    void expectOneSendError(const std::string& reason)
    {
        ASSERT_EQ(shown.texts.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks the prefix without
        // searching the whole text.
        EXPECT_EQ(shown.texts[0].rfind("Erro em \"mail_send\": ", 0), 0u) << shown.texts[0];
        EXPECT_NE(shown.texts[0].find(reason), std::string::npos) << shown.texts[0];
        // The error has to reach the log file as well as the operator.
        EXPECT_NE(installation.read("Logs/log_libemail.txt").find("mail_send"), std::string::npos);
    }

    TestInstallation installation;
    ShownErrors shown;
    // Declared last, so it starts after the installation folder exists and stops before that
    // folder's object is destroyed.
    SmtpTestServer server { user, password };
};

TEST_F(Mail, AttachmentArrivesByteIdenticalOverEachSecureConnection)
{
    // 40 rounds of all 256 byte values make 10240 bytes. They include zero bytes, lone CR and LF
    // and bytes above 127, which any damage from text handling or a wrong transfer encoding would
    // change.
    std::string attachment;
    for (int round = 0; round < 40; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            attachment += static_cast<char>(byte);
    }
    installation.write("anexo.pdf", attachment);
    const struct {
        const char* listener;
        bool ssl;
        bool tls;
        bool attached;
    } cases[] = {
        { "starttls", false, true, true },
        { "implicit", true, false, true },
        // both ticked are both taken: TLS from the first byte
        { "implicit", true, true, true },
        // neither ticked: the upgrade the server offers is taken all the same
        { "starttls", false, false, true },
        // an attachment that is not there: the message goes without it
        { "starttls", false, true, false },
    };
    // The server is shared by all the cases, so message numbers run on: the first case reads
    // message 1 and the fifth message 5.
    int received = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.listener) + (each.ssl ? " ssl" : "") + (each.tls ? " tls" : "")
            + (each.attached ? "" : " sem anexo"));
        writeAccount(each.listener, each.ssl, each.tls);
        ModalAnswers answers;
        // F2 sends from the mail dialog and Return closes the success message, which accounts for
        // the two answers expected below.
        answers.then(pressF2).then(pressReturn);
        mail_send("cliente@exemplo.com.br", "Relatório de vendas — março", "Segue o relatório.\nAtenciosamente,",
            installation.path(each.attached ? "anexo.pdf" : "nao-existe.pdf"));
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_TRUE(wasShown(answers, "Mensagem enviada com sucesso!"));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
        ASSERT_EQ(server.messageCount(), ++received);

        const QJsonObject message = server.decodedMessage(received);
        EXPECT_EQ(header(message, "Subject"), "Relatório de vendas — março");
        EXPECT_EQ(header(message, "From"), "Padaria Pão de Açúcar <loja@padaria.com.br>");
        EXPECT_EQ(header(message, "To"), "cliente@exemplo.com.br");
        EXPECT_FALSE(header(message, "Date").empty());
        EXPECT_FALSE(header(message, "Message-ID").empty());
        const QJsonArray parts = message[QStringLiteral("parts")].toArray();
        // Fatal because the parts are indexed below. The body is always part 0, and the
        // attachment, when there is one, is part 1.
        ASSERT_EQ(parts.size(), each.attached ? 2 : 1);
        QByteArray body = QByteArray::fromHex(parts[0].toObject()[QStringLiteral("payload")].toString().toLatin1());
        // Mail uses CRLF between lines, while the text given to mail_send has a bare LF; trimming
        // then drops a line end added after the body.
        body.replace("\r\n", "\n");
        EXPECT_EQ(body.trimmed().toStdString(), "Segue o relatório.\nAtenciosamente,");
        if (each.attached) {
            EXPECT_EQ(parts[1].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("anexo.pdf"));
            EXPECT_EQ(parts[1].toObject()[QStringLiteral("payload")].toString().toStdString(), hexOf(attachment));
        }
        // The envelope is what decides who gets the message, so it is compared whole: one sender
        // and one recipient.
        EXPECT_EQ(server.envelope(received), "MAIL FROM loja@padaria.com.br\nRCPT TO cliente@exemplo.com.br\n");
    }
    // Every login went over TLS: the STARTTLS listener refuses it otherwise.
    EXPECT_TRUE(filesHolding(installation.base(), password).empty());
}

TEST_F(Mail, LineBreaksInHeaderFieldsStartNoHeaderOfTheirOwn)
{
    platform::mail::Account account { "localhost", std::to_string(server.port("starttls")), user, password, false,
        true };
    // The line breaks sit in the display name and in the subject, the two free texts that become
    // header lines.
    platform::mail::Message message { "loja@padaria.com.br", "Loja\r\nBcc: intruso@fora.com", "cliente@exemplo.com.br",
        "Relatório\r\nBcc: intruso@fora.com\nX-Outro: 1", "corpo", "" };
    platform::mail::sendMail(account, message);
    ASSERT_EQ(server.messageCount(), 1);
    const std::string raw = server.rawMessage(1);
    const QJsonObject decoded = server.decodedMessage(1);
    EXPECT_EQ(headerCount(decoded, "Bcc"), 0) << raw;
    EXPECT_EQ(headerCount(decoded, "X-Outro"), 0) << raw;
    // Each CR and each LF becomes one blank, so the CRLF leaves two blanks before Bcc and the lone
    // LF leaves one before X-Outro.
    EXPECT_EQ(header(decoded, "Subject"), "Relatório  Bcc: intruso@fora.com X-Outro: 1");
    // The display name now holds a colon and an at sign, which the mail format allows in a name
    // only between quotes.
    EXPECT_EQ(header(decoded, "From"), "\"Loja  Bcc: intruso@fora.com\" <loja@padaria.com.br>");
    EXPECT_EQ(server.envelope(1), "MAIL FROM loja@padaria.com.br\nRCPT TO cliente@exemplo.com.br\n");

    // An address that is not one plain address is refused before anything
    // is sent.
    const size_t events = server.events().size();
    for (const char* address :
        { "cliente@exemplo.com.br\r\nRCPT TO:<intruso@fora.com>", "cliente@exemplo.com.br, intruso@fora.com",
            "Cliente <cliente@exemplo.com.br>", "sem-arroba", "dois@@arrobas.com", "" }) {
        SCOPED_TRACE(address);
        message.to = address;
        EXPECT_THROW(platform::mail::sendMail(account, message), std::invalid_argument);
        // The recipient is made valid again before the sender is tried, so the second exception
        // can come only from the sender.
        message.to = "cliente@exemplo.com.br";
        message.from = address;
        EXPECT_THROW(platform::mail::sendMail(account, message), std::invalid_argument);
        message.from = "loja@padaria.com.br";
    }
    EXPECT_EQ(server.events().size(), events);

    // In the send dialog the refusal ends in the error dialog.
    writeAccount("starttls", false, true);
    // One answer is enough: the refusal leads to the error dialog, which the fixture's collector
    // records, and no success message follows.
    ModalAnswers answers;
    answers.then(pressF2);
    mail_send("cliente@exemplo.com.br; intruso@fora.com", "Assunto", "", "");
    expectOneSendError("Endereço de e-mail inválido (destinatário)");
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(server.messageCount(), 1);
}

// Subjects of any length reach the server whole: their header is folded at
// its blanks, and words too long for a line travel as encoded words, so that
// its lines keep to the 78 characters a header line should (998 at the most,
// or the server refuses the message).
TEST_F(Mail, ALongSubjectArrivesWholeInLinesTheServerTakes)
{
    // Adds the words until the text has at least 2000 bytes and cuts it there. The first subject
    // adds 35 bytes a round, so 58 rounds give 2030 and the last 30 are cut off.
    const auto repeated = [](const std::string& words) {
        std::string text;
        while (text.size() < 2000)
            text += words + ' ';
        text.resize(2000);
        return text;
    };
    const struct {
        const char* name;
        std::string subject;
    } cases[] = {
        { "words", repeated("Vendas do dia 05/03/2026 - loja 12") },
        { "accented words", repeated("Relatório de vendas do caixa nº 3 - padaria Pão de Açúcar") },
        { "one word", std::string(2000, 'x') },
    };
    // One account serves the three subjects, since only the message differs between them.
    platform::mail::Account account { "localhost", std::to_string(server.port("starttls")), user, password, false,
        true };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        platform::mail::Message message { "loja@padaria.com.br", "Loja", "cliente@exemplo.com.br", each.subject,
            "corpo", "" };
        ASSERT_NO_THROW(platform::mail::sendMail(account, message));
        // The message just sent is the newest, so the count is also its number.
        const int number = server.messageCount();
        EXPECT_EQ(header(server.decodedMessage(number), "Subject"), each.subject);
        const std::string raw = server.rawMessage(number);
        // Only the part before the first blank line is read, which is the header block; the body
        // has no part in the length rule checked here.
        std::istringstream head(raw.substr(0, raw.find("\r\n\r\n")));
        bool subject = false;
        for (std::string line; std::getline(head, line);) {
            // A folded header goes on in lines that begin with a blank, so the flag stays set
            // through the subject's continuation lines and drops at the next header.
            subject = line.rfind("Subject:", 0) == 0 || (subject && line.front() == ' ');
            // getline removes the LF but leaves the CR, so the limits of 78 and 998 characters
            // become 79 and 999.
            EXPECT_LE(line.size(), subject ? 79U : 999U) << "with its CR: " << line;
        }
    }
    EXPECT_EQ(server.messageCount(), 3);
}

TEST_F(Mail, FailedSendEndsInTheErrorDialogWithNothingRetriedAndNoPasswordWritten)
{
    // Found before the cases are built, because the last one writes it into the account as the
    // port to connect to.
    const int closedPort = closedLoopbackPort();
    ASSERT_GT(closedPort, 0);
    installation.write("anexo.pdf", "%PDF-1.4 anexo");

    // The two counts show how far each attempt gets: a wrong password reaches the login once, an
    // untrusted certificate stops after connecting and before any login, and a closed port never
    // connects. A retry would raise them.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
        int connections;
        int logins;
    } cases[] = {
        { "senha recusada", [&] { writeAccount("starttls", false, true, "outra senha"); },
            "O servidor SMTP recusou o usuário ou a senha", 1, 1 },
        { "certificado não confiável",
            [&] {
                writeAccount("starttls", false, true);
                // The server keeps its certificate, but now only another authority is trusted, so
                // the check of the chain has to fail.
                platform::mail::setTrustedAuthorities(server.otherAuthority());
            },
            "O certificado do servidor SMTP não é confiável", 1, 0 },
        { "servidor inalcançável",
            [&] {
                writeAccount("starttls", false, true);
                mail_savestring("porta", std::to_string(closedPort));
            },
            "Não foi possível conectar ao servidor SMTP", 0, 0 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        shown.texts.clear();
        // Undoes what the previous case may have changed. It has to run before arrange(), which
        // replaces the authority in the second case.
        platform::mail::setTrustedAuthorities(server.authority());
        each.arrange();
        const size_t before = server.events().size();
        ModalAnswers answers;
        // The second answer is there for a success message that must not come; the count of 1
        // below shows that it was left unused.
        answers.then(pressF2).then(pressReturn);
        mail_send("cliente@exemplo.com.br", "Relatório", "Mensagem", installation.path("anexo.pdf"));
        expectOneSendError(each.reason);
        EXPECT_EQ(answers.answered(), 1) << "no message after the send dialog but the error";
        int connections = 0;
        int logins = 0;
        const std::vector<std::string> events = server.events();
        // Starts at the snapshot, so the connections and logins of earlier cases are not counted
        // again.
        for (size_t index = before; index < events.size(); ++index) {
            connections += events[index].rfind("connect ", 0) == 0;
            logins += events[index].rfind("auth ", 0) == 0;
        }
        EXPECT_EQ(connections, each.connections);
        EXPECT_EQ(logins, each.logins);
        EXPECT_EQ(server.messageCount(), 0);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << "the progress window is closed";
    }
    // Compared with an empty list rather than tested with empty(), so a failure prints the paths
    // of the files found.
    EXPECT_EQ(filesHolding(installation.base(), password), std::vector<std::string>());
    EXPECT_EQ(filesHolding(server.folder(), password), std::vector<std::string>());
}

TEST_F(Mail, WithoutAnAccountTheOperatorGoesThroughTheAccountDialogFirst)
{
    // Cancelled: the send is given up and its dialog never opens.
    std::string proposedPort;
    // Three answers are used: the notice, the account dialog left with Escape, and the message
    // about the interrupted operation. The fourth would answer the send dialog, so a count of 3
    // shows that it never opened.
    ModalAnswers cancelled;
    cancelled.then(pressReturn)
        .then([&](QWidget* window) {
            // Read while the dialog is open, because its controls may be gone once it has been
            // closed.
            proposedPort = window->findChild<TEdit*>(QStringLiteral("edporta"))->Text();
            pressKey(window, Qt::Key_Escape);
        })
        .then(pressReturn)
        .then(pressF2);
    mail_send("cliente@exemplo.com.br", "", "", "");
    EXPECT_EQ(cancelled.answered(), 3);
    EXPECT_TRUE(wasShown(cancelled,
        "Você ainda não configurou sua conta de e-mail. A seguir será aberta a tela de configuração, faça a "
        "configuração antes do envio!"));
    EXPECT_TRUE(wasShown(cancelled, "A configuração da conta de e-mail não foi realizada, interrompendo a operação!"));
    EXPECT_EQ(proposedPort, "587");
    EXPECT_FALSE(installation.exists("Configura/email.ini"));

    // Filled in and saved: the message goes, and the password is kept
    // enciphered.
    ModalAnswers configured;
    // The four answers follow the windows in order: the notice, the account dialog, the send
    // dialog and the success message.
    configured.then(pressReturn)
        .then([&](QWidget* window) {
            setField(window, "edmail", "loja@padaria.com.br");
            setField(window, "edhost", "127.0.0.1");
            // The port belongs to the listener that speaks TLS from the first byte, so the ssl box
            // has to be ticked along with it.
            setField(window, "edporta", std::to_string(server.port("implicit")));
            setField(window, "edusuario", user);
            setField(window, "edsenha", password);
            window->findChild<TCheckBox*>(QStringLiteral("ckssl"))->setChecked(true);
            pressF2(window);
        })
        .then([&](QWidget* window) {
            // The recipient passed to mail_send must survive the detour through the account
            // dialog.
            EXPECT_EQ(window->findChild<TEdit*>(QStringLiteral("eddest"))->Text(), "cliente@exemplo.com.br");
            pressF2(window);
        })
        .then(pressReturn);
    mail_send("cliente@exemplo.com.br", "", "", "");
    EXPECT_EQ(configured.answered(), 4);
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    EXPECT_EQ(server.messageCount(), 1);
    const std::string stored = ini_loadstring("email.ini", "email", "senha", "");
    EXPECT_NE(stored, password);
    // Being different from the password is not enough: the stored text must also decrypt to it, or
    // later sends could not log in.
    EXPECT_EQ(cry_decrypt(stored), password);
    EXPECT_TRUE(filesHolding(installation.base(), password).empty());
    EXPECT_TRUE(mail_configured());
    // The display name and the flags are not needed.
    EXPECT_EQ(ini_loadstring("email.ini", "email", "nome", "?"), "");
}

TEST_F(Mail, PreviewSendsTheReportAsAPdfAndKeepsNoCopy)
{
    const QString temporary = QString::fromStdString(installation.path("tmp"));
    QDir().mkpath(temporary);
    // Points temporary files into the installation folder, so that what the preview leaves behind
    // can be listed at the end. This has to happen before the preview creates its PDF.
    qputenv("TMPDIR", temporary.toLocal8Bit());
    writeAccount("starttls", false, true);

    TVJReport report;
    ASSERT_TRUE(report.rep_create());
    report.rep_band(btDetail, false, 0);
    report.rep_line({ "Vendas do dia", "R$ 1.234,56" }, { 0, 1 }, { 60, 40 }, 1, { 0, 0 });
    std::string offered;
    ModalAnswers answers;
    answers
        .then([](QWidget* preview) {
            // The clicks wait until this answer has returned. The click on btMail then stays
            // inside the send dialog and the success message, and btClose is clicked only when
            // both are gone.
            afterThisAnswer([preview] {
                clickButton(preview, "btMail");
                clickButton(preview, "btClose");
            });
        })
        .then([&](QWidget* send) {
            offered = send->findChild<TEdit*>(QStringLiteral("eddest"))->Text();
            pressF2(send);
        })
        // The preview may be in front for a moment between the dialogs: the
        // next answer is the success message.
        .thenWhen([](QWidget* window) { return window->objectName() != QLatin1String("frPreview"); }, pressReturn);
    report.rep_preview("gerente@padaria.com.br");
    report.rep_free();
    // The variable belongs to the process, so it is removed once the preview is closed and the
    // report freed.
    qunsetenv("TMPDIR");

    EXPECT_EQ(answers.answered(), 3);
    EXPECT_TRUE(wasShown(answers, "Mensagem enviada com sucesso!"));
    EXPECT_EQ(offered, "gerente@padaria.com.br");
    EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    ASSERT_EQ(server.messageCount(), 1);
    const QJsonArray parts = server.decodedMessage(1)[QStringLiteral("parts")].toArray();
    // Part 0 is the body and part 1 the PDF; the check is fatal because part 1 is read next.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("relatorio.pdf"));
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    // The payload is hex, so it is decoded before looking for the signature that PDF files begin
    // with.
    EXPECT_TRUE(
        QByteArray::fromHex(parts[1].toObject()[QStringLiteral("payload")].toString().toLatin1()).startsWith("%PDF"));
    EXPECT_EQ(installation.list("tmp"), std::vector<std::string>()) << "the PDF and its folder are gone";
}

TEST(MailAddresses, OnePlainAddressIsAccepted)
{
    // Blanks around an address are trimmed, while a blank inside it, a second address, angle
    // brackets, quotes, a line break or an empty side of the at sign make it refused.
    const struct {
        const char* typed;
        const char* accepted; // nullptr: refused
    } cases[] = {
        { " cliente@exemplo.com.br ", "cliente@exemplo.com.br" },
        { "nome.sobrenome+caixa@sub.exemplo.com", "nome.sobrenome+caixa@sub.exemplo.com" },
        { "cliente@exemplo.com.br\r\nBcc: x@y.com", nullptr },
        { "a@b.com,c@d.com", nullptr },
        { "<a@b.com>", nullptr },
        { "\"a\"@b.com", nullptr },
        { "@b.com", nullptr },
        { "a@", nullptr },
        { "a b@c.com", nullptr },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.typed);
        // An accepted address is compared with the returned text and not with the typed one, since
        // the function hands back the trimmed form.
        if (each.accepted)
            EXPECT_EQ(platform::mail::checkedAddress(each.typed, "teste"), each.accepted);
        else
            EXPECT_THROW(platform::mail::checkedAddress(each.typed, "teste"), std::invalid_argument);
    }
}

} // namespace
