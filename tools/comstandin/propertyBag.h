#pragma once

#include "tools/comstandin/dispatchObject.h"

#include <memory>

// An object of properties alone: the objects the terminal fills (each
// property of a fixed type, what is put coerced to it) and the responses it
// reads (properties that cannot be set).

namespace comstandin {

class PropertyBag final : public DispatchObject {
public:
    explicit PropertyBag(std::wstring className);

    // A property that can be read and set, of the given type.
    void field(std::wstring name, Variant initial);
    void constant(std::wstring name, Variant value);

private:
    ~PropertyBag() override = default;
};

// New objects, each holding one reference for its caller.
IDispatch* createConfiguracoes();
IDispatch* createDetalhesCredito();
IDispatch* createDetalhesCrediario();
IDispatch* createDetalhesRecarga();
IDispatch* createRequisicaoInformacaoPinpad();

} // namespace comstandin
