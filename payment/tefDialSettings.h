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
//   tefdial_campo_tipo_cartao
//   tefdial_campo_financiamento
//   tefdial_campo_parcelas
//                        the manager's field numbers ("NNN-NNN") for the card
//                        type, the financing kind and the instalment count of
//                        a sale; empty (the default): not sent, and the
//                        manager asks the cardholder itself
//   tefdial_campo_bandeira
//                        the response field holding the card brand's name;
//                        empty: the network's name stands for it
//   tefdial_campo_confirmacao
//                        the response field saying whether the transaction
//                        needs a confirmation ("0" no, anything else yes);
//                        empty, or absent from a response: it needs one when
//                        it has receipt lines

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
};

TefDialSettings loadTefDialSettings();

} // namespace payment
