/*
 * Writes the two files through which the PDV learns how a run ended, and reports errors to the
 * operator on the way. A run first makes its outcome a failure, then replaces it through
 * tef_saveresult or through a TefPreparedResult, built before the payment is confirmed and
 * committed after it. The commit marks the shared state, and from then on tef_saveresult ignores
 * failures. The notice kept in that state is added to later error and outcome messages.
 */
#include "terminal/tefResult.h"

#include "framework/iniDocument.h"
#include "framework/libFiles.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "terminal/tefOperator.h"
#include "terminal/tefState.h"

namespace {

constexpr const char* logUnit = "teftarvik";

std::string resultPath()
{
    return file_configfolder() + resultFileName;
}

std::string messagePath()
{
    return file_configfolder() + messageFileName;
}

std::string resultBytes(bool success, const TefResultKeys& keys)
{
    IniDocument document;
    document.setValue("retorno", "sucesso", success ? "sim" : "nao");
    for (const auto& [key, value] : keys) {
        if (!isBlankText(value))
            document.setValue("retorno", key, value);
    }
    return document.serialize();
}

// The exit status reaches the PDV even when the result file cannot be written.
void noteOutcomeNotWritten(const char* routine, const std::string& reason)
{
    log_error(logUnit, routine, reason, logWrite);
    tef_state().exitStatus = tefExitOutcomeNotWritten;
}

std::string withNotice(const std::string& text)
{
    const std::string& notice = tef_state().notice;
    return notice.empty() ? text : text + "\r\n\r\n" + notice;
}

} // namespace

bool tef_resetresult()
{
    try {
        // The failure goes in before the old message is removed: a run that ends between the two
        // leaves a stale message beside "nao", not a stale success.
        platform::replaceFile(resultPath(), resultBytes(false, {}), platform::Durability::Synced);
        platform::removeFile(messagePath(), platform::Durability::Synced);
        return true;
    } catch (const std::exception& failure) {
        noteOutcomeNotWritten("tef_resetresult", failure.what());
        // A PDV must not read a previous success as this operation's.
        tef_withdrawresult();
        tef_message("ERRO",
            std::string("Não foi possível gravar o resultado da operação para o PDV; a operação não foi feita.\r\n")
                + failure.what(),
            tmError);
        return false;
    }
}

void tef_withdrawresult()
{
    // Each file has its own try, so that a failure on the result file does not keep the message
    // file from being removed.
    for (const std::string& path : { resultPath(), messagePath() }) {
        try {
            platform::removeFile(path, platform::Durability::Synced);
        } catch (const std::exception& failure) {
            log_error(logUnit, "tef_withdrawresult", failure.what(), logWrite);
        }
    }
}

void tef_saveresult(bool success, const TefResultKeys& keys)
{
    if (!success && tef_state().paymentConfirmed)
        return;
    try {
        platform::replaceFile(resultPath(), resultBytes(success, keys), platform::Durability::Synced);
    } catch (const std::exception& failure) {
        noteOutcomeNotWritten("tef_saveresult", failure.what());
        // The file still says "nao" from the start of the run, which is now
        // false.
        if (success)
            tef_withdrawresult();
    }
}

// The bytes already say "sim", but the result file keeps its "nao" until commit, so a run that
// ends in between does not report a success.
TefPreparedResult::TefPreparedResult(const TefResultKeys& keys)
    : file_(platform::prepareFile(resultPath(), resultBytes(true, keys), platform::Durability::Synced))
{
}

void TefPreparedResult::commit()
{
    file_.commit();
    // Reached only when the file is in place: if the commit throws, the mark stays unset and
    // tef_saveresult can still write a failure.
    tef_state().paymentConfirmed = true;
}

void tef_savemessage(const std::string& fileName, const std::string& text)
{
    // Blank text leaves the file as it stands instead of emptying it.
    if (isBlankText(text) || isBlankText(fileName))
        return;
    file_write(file_configfolder() + fileName, text);
}

void tef_error(const std::string& text)
{
    // The window shows the error alone, since tef_recover shows the notice to the operator by
    // itself.
    tef_savemessage(messageFileName, withNotice(text));
    tef_message("ERRO", text, tmError);
}

void tef_outcomemessage(const std::string& text)
{
    tef_savemessage(messageFileName, withNotice(text));
}

void tef_setnotice(const std::string& text)
{
    // Kept in the state as well, because a later error or outcome message replaces the file and
    // has to carry the notice again.
    tef_state().notice = text;
    tef_savemessage(messageFileName, text);
}
