#pragma once

#include <string>
#include <string_view>

// What the TEF Dial client needs of the deployment file (section
// "implantacao", with "cliente=tefdial"):
//
//   tefdial_requisicao   the folder the terminal writes requests into
//   tefdial_resposta     the folder the manager answers in
//                        (relative paths are taken from the base folder;
//                        "TEF_DIAL/REQ" and "TEF_DIAL/RESP" by default)
//   tefdial_campo_tipo_cartao    ("731-000")
//   tefdial_campo_financiamento  ("732-000")
//   tefdial_campo_parcelas       ("018-000")
//                        the manager's field numbers ("NNN-NNN") for the card
//                        type, the financing kind and the instalment count of
//                        a sale; the defaults are the numbers the widely used
//                        managers share; set to nothing, the field is not
//                        sent and the manager asks the cardholder itself
//   tefdial_campo_bandeira       ("040-000")
//                        the response field holding the card brand's name;
//                        nothing, or absent from a response: the network's
//                        name stands for it
//   tefdial_campo_confirmacao    ("729-000")
//                        the response field saying whether the transaction
//                        needs a CNF or NCN: "1" (or "0") none, it is
//                        confirmed already, anything else one; nothing, or
//                        absent from a response: it needs one when it has
//                        receipt lines
//   tefdial_empresa_automacao    ("Terminal PDV Tarvik")
//                        the software house the requests name (716-000)
//   tefdial_codigo_certificacao  (nothing)
//                        the certification code the manager's maker gave
//                        this PDV (738-000), sent once there is one
//   tefdial_notificacoes         ("sim")
//                        "nao": the terminal looks at the response folder
//                        four times a second instead of waiting on the
//                        system's notices of its changes (for a folder whose
//                        changes the system does not tell, a network share
//                        written from another machine); nothing, or any
//                        other value: the notices, looking where there are
//                        none
namespace payment {

inline constexpr std::string_view tefDialClientName = "tefdial";

struct TefDialSettings {
    std::string requestFolder;
    std::string responseFolder;
    std::string cardTypeField;
    std::string financingField;
    std::string installmentsField;
    std::string brandField;
    std::string confirmationField;
    std::string softwareHouse;
    std::string certificationCode;
    bool folderNotices = true;
};

TefDialSettings loadTefDialSettings();

} // namespace payment
