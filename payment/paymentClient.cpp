/*
 * Names the operations and sorts them by how they answer and whether they open a transaction. The
 * names are written once, in operationName, and operationFromName searches through it, so the two
 * directions cannot disagree. The functions keep no state.
 */
#include "payment/paymentClient.h"

namespace payment {

std::string pinpadReadingName(int kind)
{
    switch (kind) {
    case pinpadKind::phone:
        return "a leitura de telefone no pinpad";
    case pinpadKind::password:
        return "a leitura de senha no pinpad";
    default:
        return "a leitura de CPF no pinpad";
    }
}

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name; a value outside the enumeration gets an empty name.
std::string_view operationName(Operation operation)
{
    switch (operation) {
    case Operation::CancelPayment:
        return "CancelPayment";
    case Operation::PayDebit:
        return "PayDebit";
    case Operation::PayCrediario:
        return "PayCrediario";
    case Operation::PayCredit:
        return "PayCredit";
    case Operation::ReprintByControl:
        return "ReprintByControl";
    case Operation::ReprintLast:
        return "ReprintLast";
    case Operation::ConfirmPayment:
        return "ConfirmPayment";
    case Operation::UndoPayment:
        return "UndoPayment";
    case Operation::SendParameter:
        return "SendParameter";
    case Operation::Authenticate:
        return "Authenticate";
    case Operation::Iterate:
        return "Iterate";
    case Operation::RequestPinpadInfo:
        return "RequestPinpadInfo";
    case Operation::Configure:
        return "Configure";
    case Operation::Recharge:
        return "Recharge";
    case Operation::ListOperators:
        return "ListOperators";
    case Operation::ListProducts:
        return "ListProducts";
    }
    return {};
}

// Searches allOperations, so an operation missing from that list is not found even if it has a
// name.
std::optional<Operation> operationFromName(std::string_view name)
{
    for (const Operation operation : allOperations) {
        if (operationName(operation) == name)
            return operation;
    }
    return std::nullopt;
}

// An operation not listed counts as returning a code, so a new one that gives an object must be
// added here.
bool returnsResultCode(Operation operation)
{
    switch (operation) {
    case Operation::Iterate:
    case Operation::RequestPinpadInfo:
    case Operation::Recharge:
    case Operation::ListOperators:
    case Operation::ListProducts:
        return false;
    default:
        return true;
    }
}

// Confirming and undoing act on a transaction already made, so they fall to the default with the
// rest. Each of the six listed also returns a result code.
bool startsTransaction(Operation operation)
{
    switch (operation) {
    case Operation::CancelPayment:
    case Operation::PayDebit:
    case Operation::PayCrediario:
    case Operation::PayCredit:
    case Operation::ReprintByControl:
    case Operation::ReprintLast:
        return true;
    default:
        return false;
    }
}

} // namespace payment
