/*
 * Turns the transaction in flight into a small INI record and back, so that a later run can settle
 * what an earlier one left behind. Stage and kind travel as names through two tables, the other
 * members as text, and saving and loading must agree on the keys. Failures to save or remove reach
 * the caller, except in tef_droppending, which logs them. The same members also give the lines
 * that describe the transaction to a person.
 */
#include "terminal/tefPending.h"

#include "framework/enumNames.h"
#include "framework/fileIo.h"
#include "framework/iniDocument.h"
#include "framework/libFiles.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "payment/paymentText.h"
#include "platform/fileReplace.h"

#include <charconv>

namespace {

constexpr const char* section = "pendente";

// Names as they stand in the file, by the enumerations' order.
constexpr auto stageNames = enumNamesInOrder<TefPendingStage>(std::to_array<std::string_view>(
    { "iniciada", "aprovada", "confirmando", "desfazendo", "confirmada", "desfeita", "incerta" }));
// Names pair with members by position, here and in the stage table: a member added or moved in the
// enumeration needs its name at the same place, or a record reads back as another member.
constexpr auto kindNames = enumNamesInOrder<TefPendingKind>(
    std::to_array<std::string_view>({ "pagamento", "reimpressao", "cancelamento", "recarga" }));

std::string pendingPath()
{
    return file_configfolder() + pendingFileName;
}

// Every member has a name; a value outside the enumeration is a fault of
// the caller, not a record to write.
template <typename Enum, size_t Count> std::string nameOf(Enum value, const std::array<EnumName<Enum>, Count>& names)
{
    return std::string(enumNameOf(names, value).value());
}

// Names are compared exactly, as this program alone writes them; a missing
// key names no member.
template <typename Enum, size_t Count>
std::optional<Enum> valueOf(const std::optional<std::string>& name, const std::array<EnumName<Enum>, Count>& names)
{
    return name ? enumValueOf(names, *name) : std::nullopt;
}

// Missing or unreadable text gives 0, which stands for no value, because from_chars leaves cents
// untouched when it fails. The text "1250" gives 1250, that is 12.50 in reais.
std::int64_t centsOf(const std::optional<std::string>& text)
{
    std::int64_t cents = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), cents);
    return cents;
}

} // namespace

void tef_savepending(const TefPending& pending)
{
    // Starts empty instead of from the file, so nothing of an earlier record is carried over.
    IniDocument document;
    const auto set = [&](const char* key, const std::string& value) { document.setValue(section, key, value); };
    set("estado", nameOf(pending.stage, stageNames));
    set("operacao", nameOf(pending.kind, kindNames));
    set("resposta", pending.answer);
    set("valor", std::to_string(pending.cents));
    set("bandeira", pending.brand);
    set("nsu", pending.nsu);
    set("numero_controle", pending.control);
    set("codigo_autorizacao", pending.authorization);
    set("produto", pending.product);
    platform::replaceFile(pendingPath(), document.serialize(), platform::Durability::Synced);
}

std::optional<TefPending> tef_loadpending()
{
    const std::optional<std::string> bytes = readFileBytes(pendingPath());
    if (!bytes)
        return std::nullopt;
    const IniDocument document = IniDocument::parse(*bytes);
    // A missing key reads as empty text. tef_pendingdetails leaves such a member out, and
    // tef_recover takes a record without control number and NSU as unidentified.
    const auto text = [&](const char* key) { return document.value(section, key).value_or(""); };
    TefPending pending;
    // A record whose stage cannot be read is taken as an approval nobody
    // answered: undoing what may not be waiting is harmless, confirming is not.
    pending.stage = valueOf(document.value(section, "estado"), stageNames).value_or(TefPendingStage::Approved);
    // An unreadable kind counts as a payment: taken for a recharge, a started record would be
    // marked uncertain by tef_recover without an undo at the provider.
    pending.kind = valueOf(document.value(section, "operacao"), kindNames).value_or(TefPendingKind::Payment);
    pending.answer = text("resposta");
    pending.cents = centsOf(document.value(section, "valor"));
    pending.brand = text("bandeira");
    pending.nsu = text("nsu");
    pending.control = text("numero_controle");
    pending.authorization = text("codigo_autorizacao");
    pending.product = text("produto");
    return pending;
}

void tef_removepending()
{
    platform::removeFile(pendingPath(), platform::Durability::Synced);
}

void tef_droppending()
{
    // tef_recover calls this last, when the old transaction is already settled, so an exception
    // here would stop a new operation for no gain.
    try {
        tef_removepending();
    } catch (const std::exception& failure) {
        log_error("teftarvik", "tef_removepending", failure.what(), logWrite);
    }
}

std::string tef_pendingdetails(const TefPending& pending)
{
    std::string details;
    // The line break goes in front of a line, and only once something stands before it, so skipped
    // members leave no empty lines.
    const auto line = [&](const char* label, const std::string& value) {
        if (!isBlankText(value))
            details += std::string(details.empty() ? "" : "\r\n") + label + value;
    };
    line("Produto: ", pending.product);
    line("Bandeira: ", pending.brand);
    line("NSU: ", pending.nsu);
    line(
        "Valor: ", pending.cents != 0 ? payment::formatReais(static_cast<double>(pending.cents) / 100) : std::string());
    line("Número de Controle: ", pending.control);
    return details;
}
