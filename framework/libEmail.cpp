#include "framework/libEmail.h"

#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "framework/libInifile.h"
#include "framework/libString.h"
#include "framework/libcrypt.h"
#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/mail/mailDelivery.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

constexpr const char* settingsFile = "email.ini";
constexpr const char* section = "email";

// Entries are traced as "libEmail", failures reported as "libemail": both
// name log files.
template <typename Body> void traced(const char* routine, Body&& body)
{
    log_tracedas("libEmail", "libemail", routine, std::forward<Body>(body));
}

// The whole exchange with the server at the most, unless "email.ini" says
// otherwise ("tempo_limite", in seconds).
constexpr int defaultLimitSeconds = 60;
constexpr int longestLimitSeconds = 3600;

// How often the windows look at the send while it is on its way.
constexpr int deliveryPollMilliseconds = 50;

// Closes the progress window however the send ends, before any message
// about it shows. The operator may give the send up from it.
class ProgressWindow {
public:
    ProgressWindow()
    {
        progress_.CanGiveUp = true;
        progress_.prg_start("Envio de e-mail", true, 100);
    }
    // After a successful send finish() has already run, so prg_finish is called a second time here
    // and must tolerate that.
    ~ProgressWindow() { progress_.prg_finish(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void step(const std::string& text, int value) { progress_.prg_progress(text, value); }
    void finish() { progress_.prg_finish(); }
    bool givenUp() const { return progress_.prg_givenup(); }

private:
    TVJFormProgress progress_;
};

std::chrono::milliseconds exchangeLimit()
{
    const int seconds = ini_loadinteger(settingsFile, section, "tempo_limite", defaultLimitSeconds);
    // Zero and negative settings fall back to 60 seconds rather than meaning no limit; 90 stays 90
    // and 7200 is cut to 3600.
    return std::chrono::seconds(seconds > 0 ? std::min(seconds, longestLimitSeconds) : defaultLimitSeconds);
}

// Keeps the windows alive (painting, the operator's give-up, a termination
// request) until the message is on the server or the send has ended
// otherwise. Returns whether it was given up.
bool deliver(platform::mail::Delivery& delivery, const ProgressWindow& progress)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(deliveryPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A give-up does not leave the loop by itself: the loop ends once the delivery reports
        // that it has finished, so giveUp() may be called on several ticks.
        if (progress.givenUp())
            delivery.giveUp();
        if (delivery.finished())
            loop.quit();
    });
    poll.start();
    // A termination request ends every loop at once, this one too.
    if (!Application().Terminated() && !delivery.finished())
        loop.exec();
    // Still unfinished when a termination request skipped or ended the loop; without this give-up,
    // wait() could hold up the program's exit until the exchange ended by itself.
    if (!delivery.finished())
        delivery.giveUp();
    delivery.wait();
    return delivery.givenUp();
}

// Reads single-line and multi-line fields alike. qobject_cast gives null for a null or differently
// typed control, so a name that matches neither yields an empty string.
std::string fieldText(TVJForm& form, const char* name)
{
    if (auto* edit = qobject_cast<TEdit*>(form.form_findcontrol(name)))
        return edit->Text();
    if (auto* memo = qobject_cast<TMemo*>(form.form_findcontrol(name)))
        return memo->Text();
    return {};
}

// A control that is absent or not a check box counts as unticked.
bool ticked(TVJForm& form, const char* name)
{
    auto* check = qobject_cast<TCheckBox*>(form.form_findcontrol(name));
    return check && check->Checked();
}

void sendMessage(
    const std::string& recipient, const std::string& subject, const std::string& text, const std::string& attachment)
{
    // Declared before the delivery, so it is destroyed after it: any return or exception below
    // still closes the window.
    ProgressWindow progress;
    const std::string creating = "Criando e-mail...";
    progress.step(creating, 5);
    // The message travels as it is filled in, step by step, as the window
    // shows.
    std::optional<platform::mail::Account> account;
    std::optional<platform::mail::Message> message;
    account.emplace();
    message.emplace();
    progress.step(creating, 10);
    message->from = mail_loadstring("email", "");
    progress.step(creating, 15);
    message->fromName = mail_loadstring("nome", "");
    progress.step(creating, 20);
    account->host = mail_loadstring("smtp", "");
    progress.step(creating, 25);
    account->port = mail_loadstring("porta", "");
    progress.step(creating, 30);
    account->user = mail_loadstring("usuario", "");
    progress.step(creating, 35);
    account->password = cry_decrypt(mail_loadstring("senha", ""));
    progress.step(creating, 40);
    account->ssl = mail_loadbool("ssl", false);
    progress.step(creating, 45);
    account->tls = mail_loadbool("tls", false);
    progress.step(creating, 50);
    message->subject = subject;
    progress.step(creating, 55);
    message->to = recipient;
    progress.step(creating, 60);
    // The error_code overload answers false instead of throwing, so a path with no readable file
    // behind it sends the message without an attachment. u8path takes the path as UTF-8.
    std::error_code ignored;
    if (!attachment.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(attachment), ignored))
        message->attachment = attachment;
    progress.step(creating, 65);
    progress.step(creating, 70);
    message->body = text;
    progress.step(creating, 75);
    account->limit = exchangeLimit();
    progress.step("Enviando...", 80);
    // Last look at the give-up before a delivery exists; later ones are picked up by the timer in
    // deliver().
    if (progress.givenUp())
        return;
    platform::mail::Delivery delivery(*account, *message);
    // Given up by the operator or cut short by the end of the run: nothing
    // more to say about it.
    if (deliver(delivery, progress))
        return;
    // Comes before the success message so that an exception from it skips that message; unwinding
    // then closes the window.
    delivery.result();
    // The progress object lives until the function returns, so its window has to be closed by hand
    // before the message box.
    progress.finish();
    dlg_information("Mensagem enviada com sucesso!");
}

} // namespace

std::string mail_loadstring(const std::string& key, const std::string& defaultValue)
{
    return ini_loadstring(settingsFile, section, key, defaultValue);
}

void mail_savestring(const std::string& key, const std::string& value)
{
    ini_savestring(settingsFile, section, key, value);
}

bool mail_loadbool(const std::string& key, bool defaultValue)
{
    return ini_loadbool(settingsFile, section, key, defaultValue);
}

void mail_savebool(const std::string& key, bool value)
{
    ini_savebool(settingsFile, section, key, value);
}

// Sender name, SSL and TLS may be left unset. The port counts as blank until it is saved, although
// the form proposes 587. The password is tested as stored, without deciphering it.
bool mail_configured()
{
    for (const char* key : { "email", "smtp", "porta", "usuario", "senha" }) {
        if (isBlankText(mail_loadstring(key, "")))
            return false;
    }
    return true;
}

void mail_config()
{
    TVJForm form;
    traced("mail_config", [&] {
        form.form_start("CONFIGURAÇÃO DE E-MAIL", 500, 350, true, false, true);
        form.form_fillbuttons({ fbSave, fbCancel }, { VK_F2, VK_ESCAPE }, false);
        form.form_addedit("edmail", "Meu e-mail:", mail_loadstring("email", ""), fpLeftHalf, 0);
        form.form_addedit("ednome", "Meu nome:", mail_loadstring("nome", ""), fpRightHalf, 0);
        form.form_addedit("edhost", "Host SMTP:", mail_loadstring("smtp", ""), fpLeftHalf, 0);
        form.form_addedit("edporta", "Porta:", mail_loadstring("porta", "587"), fpRightHalf, eoDigitsOnly);
        form.form_addedit("edusuario", "Usuário:", mail_loadstring("usuario", ""), fpLeftHalf, 0);
        form.form_addedit("edsenha", "Senha:", cry_decrypt(mail_loadstring("senha", "")), fpRightHalf, eoPassword);
        form.form_addcheck("ckssl", "Usar SSL:", mail_loadbool("ssl", false), fpLeftHalf);
        form.form_addcheck("cktls", "Usar TLS:", mail_loadbool("tls", false), fpRightHalf);
        if (!form.form_show())
            return;
        mail_savestring("email", fieldText(form, "edmail"));
        mail_savestring("nome", fieldText(form, "ednome"));
        mail_savestring("smtp", fieldText(form, "edhost"));
        mail_savestring("porta", fieldText(form, "edporta"));
        mail_savestring("usuario", fieldText(form, "edusuario"));
        mail_savestring("senha", cry_encrypt(fieldText(form, "edsenha")));
        mail_savebool("ssl", ticked(form, "ckssl"));
        mail_savebool("tls", ticked(form, "cktls"));
    });
    form.form_finish();
}

void mail_send(
    const std::string& recipient, const std::string& subject, const std::string& message, const std::string& attachment)
{
    TVJForm form;
    traced("mail_send", [&] {
        if (!mail_configured()) {
            dlg_warning("Você ainda não configurou sua conta de e-mail. A seguir será aberta a tela de "
                        "configuração, faça a configuração antes do envio!");
            mail_config();
            if (!mail_configured()) {
                dlg_error("A configuração da conta de e-mail não foi realizada, interrompendo a operação!");
                return;
            }
        }
        form.form_start("ENVIO DE E-MAIL", 500, 350, true, false, true);
        form.form_fillbuttons({ fbOk, fbCancel }, { VK_F2, VK_ESCAPE }, false);
        form.form_addedit("eddest", "E-mail destionatário:", recipient, fpLeftHalf, 0);
        form.form_addedit("edsubj", "Assunto:", subject, fpRightHalf, 0);
        if (TMemo* memo = form.form_addmemo("memens", "Mensagem:", message, fpFull))
            memo->Parent()->setHeight(200);
        if (!form.form_show())
            return;
        sendMessage(fieldText(form, "eddest"), fieldText(form, "edsubj"), fieldText(form, "memens"), attachment);
    });
    form.form_finish();
}
