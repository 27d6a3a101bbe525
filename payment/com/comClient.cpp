/*
 * Implements the terminal's payment client by forwarding its calls to one late-bound COM object
 * kept for the client's lifetime. Plain arguments cross as variants, while structures are copied
 * property by property into objects obtained from the same maker as the client object. Answers
 * come back as a number, or as objects and lists whose contents are copied into plain structures,
 * so no COM reference reaches the caller. Failures leave as exceptions, raised by the object layer
 * or here when an expected answer is missing.
 */
#include "payment/com/comClient.h"

#include <limits>
#include <utility>

namespace payment {

namespace {

ComVariant integer(int value)
{
    return ComVariant::integer(value);
}

ComVariant text(const std::string& value)
{
    return ComVariant::text(value);
}

// Facets of our own that the provider's component need not have: a
// component without them never has the provider's windows up and leaves the
// pacing to the terminal.
bool optionalFlag(const ComObject& object, std::string_view name)
{
    // The has() test must come first: reading a name the component does not know throws, and the
    // short circuit turns that case into false.
    return object.has(name) && object.read(name).toBool();
}

ListItem listItem(const ComObject& item)
{
    ListItem read;
    read.control = item.read("Control").toText();
    read.acquirer = item.read("Acquirer").toText();
    read.brand = item.read("Brand").toText();
    read.dateTime = item.read("DateTime").toDateTime();
    read.value = item.read("Value").toDouble();
    return read;
}

// Every property read here is required: a component that lacks one makes the read throw, and the
// whole answer is lost. Names differ between objects, too: the brand is BrandName here but Brand
// in a list item.
ApprovedResponse approved(const ComObject& response)
{
    ApprovedResponse read;
    read.authorization = response.read("Authorization").toText();
    read.customerReceipt = response.read("CustomerReceipt").toText();
    read.establishmentReceipt = response.read("EstablishmentReceipt").toText();
    read.acquirer = response.read("Acquirer").toText();
    read.brand = response.read("BrandName").toText();
    read.nsu = response.read("Nsu").toText();
    read.nsuNumber = response.read("NsuNumber").toInt64();
    read.control = response.read("Control").toText();
    read.brandCode = response.read("BrandCode").toInt();
    return read;
}

} // namespace

// Members are initialised in the order of their declaration, so COM is running and settings_ and
// make_ are filled before client_ is created from them. The last initialiser must use the members,
// since the parameters have been moved from by then. If the maker throws, the members already
// built are destroyed, the apartment among them.
ComClient::ComClient(ComSettings settings, ComObjectMaker make)
    : settings_(std::move(settings))
    , make_(std::move(make))
    , client_(make_(settings_, "ClienteTarvik"))
{
}

// Goes through the maker given to the constructor, so a caller that supplies its own maker
// provides the detail objects as well as the client object.
ComObject ComClient::make(std::string_view className) const
{
    return make_(settings_, className);
}

// For methods whose answer must be a number. SendParameter does not use it, because there an empty
// answer is allowed.
int ComClient::code(std::string_view method, std::vector<ComVariant> arguments) const
{
    return client_.call(method, std::move(arguments)).toInt();
}

int ComClient::CancelPayment(const std::string& cancellation, const std::string& control)
{
    std::vector<ComVariant> arguments;
    // Arguments are pushed in the method's own order. ComObject::invoke reverses them for COM, so
    // reversing them here would swap the two texts.
    arguments.push_back(text(cancellation));
    arguments.push_back(text(control));
    return code("CancelPayment", std::move(arguments));
}

int ComClient::PayDebit(double amount)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::real(amount));
    return code("PayDebit", std::move(arguments));
}

int ComClient::PayCrediario(double amount, const CrediarioDetails& details)
{
    // The wrapper can be const because put() changes the component's object and not the wrapper.
    // It stays in scope until the function returns, so the object outlives the call that receives
    // it.
    const ComObject filled = make("DetalhesCrediario");
    filled.put("Installments", integer(details.installments));
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::real(amount));
    arguments.push_back(ComVariant::object(filled));
    return code("PayCrediario", std::move(arguments));
}

int ComClient::PayCredit(double amount, const CreditDetails& details)
{
    const ComObject filled = make("DetalhesCredito");
    // The three values cross as given. Nothing here derives the flag from the count, so the caller
    // must set both.
    filled.put("Installment", ComVariant::boolean(details.installment));
    filled.put("InstallmentType", integer(details.installmentType));
    filled.put("Installments", integer(details.installments));
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::real(amount));
    arguments.push_back(ComVariant::object(filled));
    return code("PayCredit", std::move(arguments));
}

int ComClient::ReprintByControl(const std::string& control, int selector)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(text(control));
    arguments.push_back(integer(selector));
    return code("ReprintByControl", std::move(arguments));
}

int ComClient::ReprintLast(int selector)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(integer(selector));
    return code("ReprintLast", std::move(arguments));
}

int ComClient::ConfirmPayment()
{
    return code("ConfirmPayment");
}

int ComClient::UndoPayment()
{
    return code("UndoPayment");
}

int ComClient::SendParameter(const std::string& answer, int action)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(text(answer));
    arguments.push_back(integer(action));
    // The terminal reads no code of this call: one the component does not
    // give is no failure.
    const ComVariant result = client_.call("SendParameter", std::move(arguments));
    // Only an empty result is replaced by success; a code that the component does give is passed
    // on unchanged.
    return result.isEmpty() ? resultCode::success : result.toInt();
}

int ComClient::Authenticate(const std::string& cnpj, int terminal, const std::string& key)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(text(cnpj));
    arguments.push_back(integer(terminal));
    arguments.push_back(text(key));
    return code("Authenticate", std::move(arguments));
}

IterationResponse ComClient::Iterate()
{
    const ComObject response = client_.call("Iterate").toObject();
    // Caught here so that the error names Iterate and not the first property read from the missing
    // object.
    if (!response)
        throw PaymentError("O componente COM do provedor não deu resposta a Iterate.");
    IterationResponse read;
    read.kind = response.read("Kind").toInt();
    read.providerWindows = optionalFlag(response, "ProviderWindows");
    read.paced = optionalFlag(response, "Paced");
    // The parts below are tested one by one and not chosen by kind, so an answer may fill several
    // or none. A part whose object is null leaves its field as it was made, but the property
    // itself must exist, or read() throws.
    if (const ComObject message = response.read("MessageResponse").toObject())
        read.message = MessageResponse { message.read("Text").toText() };
    if (const ComObject parameter = response.read("ParameterRequest").toObject())
        read.parameter = ParameterRequest { parameter.read("Prompt").toText(), optionalFlag(parameter, "Masked") };
    if (const ComObject list = response.read("ListRequest").toObject()) {
        ListRequest request;
        request.header = list.read("Header").toText();
        // An item that cannot be read throws out of the loop, so the caller never gets a list with
        // entries missing.
        for (const ComObject& item : list.read("Items").toObjects())
            request.items.push_back(listItem(item));
        read.list = std::move(request);
    }
    if (const ComObject refused = response.read("RefusedResponse").toObject())
        read.refused = RefusedResponse { refused.read("Code").toInt(), refused.read("Reason").toText() };
    if (const ComObject approval = response.read("ApprovedResponse").toObject())
        read.approved = approved(approval);
    return read;
}

std::string ComClient::RequestPinpadInfo(const PinpadRequest& request)
{
    // The component takes the request as an object of its own class, even though a single number
    // is all it carries.
    const ComObject filled = make("RequisicaoInformacaoPinpad");
    filled.put("Kind", integer(request.kind));
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::object(filled));
    return client_.call("RequestPinpadInfo", std::move(arguments)).toText();
}

int ComClient::Configure(const Configuration& configuration)
{
    const ComObject filled = make("Configuracoes");
    filled.put("Value", integer(configuration.value));
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::object(filled));
    return code("Configure", std::move(arguments));
}

RechargeResponse ComClient::Recharge(const RechargeDetails& details)
{
    // integer() carries an int, so the number is checked before it is narrowed. A phone of
    // 987654321 fits below the limit of 2147483647; with an area code in front, 11987654321 does
    // not and is refused before any object is made.
    if (details.phone < 0 || details.phone > std::numeric_limits<std::int32_t>::max())
        throw PaymentError("O telefone da recarga não cabe no componente COM do provedor.");
    const ComObject filled = make("DetalhesRecarga");
    filled.put("AreaCode", integer(details.areaCode));
    filled.put("Phone", integer(static_cast<int>(details.phone)));
    filled.put("Value", ComVariant::real(details.value));
    // The product is identified to the component by its name alone, the same text that
    // ListProducts reads from Name.
    filled.put("Product", text(details.product.name));
    std::vector<ComVariant> arguments;
    arguments.push_back(ComVariant::object(filled));
    const ComObject response = client_.call("Recharge", std::move(arguments)).toObject();
    if (!response)
        throw PaymentError("O componente COM do provedor não deu resposta a Recharge.");
    RechargeResponse read;
    // A recharge that was not approved is a normal answer and does not throw. Both receipts are
    // read in either case, so the component must offer them even then.
    read.approved = response.read("Approved").toBool();
    read.establishmentReceipt = response.read("EstablishmentReceipt").toText();
    read.customerReceipt = response.read("CustomerReceipt").toText();
    return read;
}

std::vector<std::string> ComClient::ListOperators()
{
    return client_.call("ListOperators").toTexts();
}

std::vector<Product> ComClient::ListProducts(const std::string& operatorName)
{
    std::vector<ComVariant> arguments;
    arguments.push_back(text(operatorName));
    std::vector<Product> products;
    // The argument list is moved into the call, which is made once, before the first pass of the
    // loop.
    for (const ComObject& product : client_.call("ListProducts", std::move(arguments)).toObjects())
        products.push_back(Product { product.read("Name").toText() });
    return products;
}

} // namespace payment
